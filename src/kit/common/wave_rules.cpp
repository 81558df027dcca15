#include "kit/common/wave_rules.h"

#include <cstdio>

namespace kit::rules {

bool pcm_format_ok(const WaveFormat& f) {
    if (f.format_tag != 1) return false;
    if (f.channels == 0 || f.channels > 8) return false;
    if (f.bits_per_sample != 8 && f.bits_per_sample != 16 && f.bits_per_sample != 24 && f.bits_per_sample != 32)
        return false;
    if (f.samples_per_sec == 0 || f.samples_per_sec > 384000) return false;
    return f.block_align == f.channels * f.bits_per_sample / 8;
}

int wave_error_text(int code, char* text, unsigned size) {
    if (!text || size == 0) return WAVE_INVALID_PARAM;
    const char* message = nullptr;
    switch (code) {
    case WAVE_OK: message = "The command completed successfully."; break;
    case WAVE_INVALID_HANDLE: message = "The wave output device handle is not valid."; break;
    case WAVE_BAD_ERROR_NUMBER: message = "The error number does not exist."; break;
    case WAVE_INVALID_PARAM: message = "A parameter passed to the wave output call is not valid."; break;
    case WAVE_BAD_FORMAT: message = "The wave format is not supported by any PCM output device."; break;
    case WAVE_NO_MEMORY: message = "Unable to allocate or lock memory."; break;
    default: text[0] = '\0'; return WAVE_BAD_ERROR_NUMBER;
    }
    std::snprintf(text, size, "%s", message);
    return WAVE_OK;
}

}  // namespace kit::rules
