// Wave output as the MP3 converter stages its decoded chunks, on Linux and
// in the browser (the Windows build has the real one, kit/win). No buffer is
// ever handed to a device, so no sound hardware is involved: a device is
// opened for every format a PCM device could take and refused for the rest,
// with the error codes and texts of the classic wave-output interface.
#include "kit/kit.h"

#include <cstdio>
#include <new>
#include <set>

namespace kit {

namespace {
constexpr int ERR_INVALHANDLE = 5;   // not an open device
constexpr int ERR_BADERRNUM = 9;     // no text for this code
constexpr int ERR_INVALPARAM = 11;   // missing record
constexpr int ERR_BADFORMAT = 32;    // format no PCM device takes

std::set<std::intptr_t>& open_devices() {
    static std::set<std::intptr_t> devices;
    return devices;
}
std::intptr_t next_device = 1;

bool pcm_format_ok(const WaveFormat& f) {
    if (f.format_tag != 1) return false;
    if (f.channels == 0 || f.channels > 8) return false;
    if (f.bits_per_sample != 8 && f.bits_per_sample != 16 && f.bits_per_sample != 24 && f.bits_per_sample != 32)
        return false;
    if (f.samples_per_sec == 0 || f.samples_per_sec > 384000) return false;
    return f.block_align == f.channels * f.bits_per_sample / 8;
}
}  // namespace

int wave_out_open(std::intptr_t* device, const WaveFormat* format) try {
    if (!device || !format) return ERR_INVALPARAM;
    if (!pcm_format_ok(*format)) {
        *device = 0;
        return ERR_BADFORMAT;
    }
    *device = next_device++;
    open_devices().insert(*device);
    return WAVE_OK;
} catch (const std::bad_alloc&) {
    *device = 0;
    return WAVE_NO_MEMORY;
}

int wave_out_prepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!open_devices().count(device)) return ERR_INVALHANDLE;
    if (!header || !header->data) return ERR_INVALPARAM;
    header->flags |= WHDR_PREPARED;
    return WAVE_OK;
}

int wave_out_unprepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!open_devices().count(device)) return ERR_INVALHANDLE;
    if (!header) return ERR_INVALPARAM;
    header->flags &= ~WHDR_PREPARED;
    return WAVE_OK;
}

int wave_out_close(std::intptr_t device) {
    return open_devices().erase(device) ? WAVE_OK : ERR_INVALHANDLE;
}

int wave_out_get_error_text(int code, char* text, unsigned size) {
    if (!text || size == 0) return ERR_INVALPARAM;
    const char* message = nullptr;
    switch (code) {
    case WAVE_OK: message = "The command completed successfully."; break;
    case ERR_INVALHANDLE: message = "The wave output device handle is not valid."; break;
    case ERR_BADERRNUM: message = "The error number does not exist."; break;
    case ERR_INVALPARAM: message = "A parameter passed to the wave output call is not valid."; break;
    case ERR_BADFORMAT: message = "The wave format is not supported by any PCM output device."; break;
    case WAVE_NO_MEMORY: message = "Unable to allocate or lock memory."; break;
    default: text[0] = '\0'; return ERR_BADERRNUM;
    }
    std::snprintf(text, size, "%s", message);
    return WAVE_OK;
}

}  // namespace kit
