// Wave output as the MP3 converter stages its decoded chunks, on Linux and
// in the browser (the Windows build has the real one, kit/win). No buffer is
// ever handed to a device, so no sound hardware is involved: a device is
// opened for every format a PCM device could take and refused for the rest,
// by the kit's wave rules (kit/common/wave_rules.h).
#include "kit/common/wave_rules.h"
#include "kit/kit.h"

#include <new>
#include <set>

namespace kit {

namespace {
std::set<std::intptr_t>& open_devices() {
    static std::set<std::intptr_t> devices;
    return devices;
}
std::intptr_t next_device = 1;
}  // namespace

int wave_out_open(std::intptr_t* device, const WaveFormat* format) try {
    if (!device || !format) return WAVE_INVALID_PARAM;
    if (!rules::pcm_format_ok(*format)) {
        *device = 0;
        return WAVE_BAD_FORMAT;
    }
    *device = next_device++;
    open_devices().insert(*device);
    return WAVE_OK;
} catch (const std::bad_alloc&) {
    *device = 0;
    return WAVE_NO_MEMORY;
}

int wave_out_prepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!open_devices().count(device)) return WAVE_INVALID_HANDLE;
    if (!header || !header->data) return WAVE_INVALID_PARAM;
    header->flags |= WHDR_PREPARED;
    return WAVE_OK;
}

int wave_out_unprepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!open_devices().count(device)) return WAVE_INVALID_HANDLE;
    if (!header) return WAVE_INVALID_PARAM;
    header->flags &= ~WHDR_PREPARED;
    return WAVE_OK;
}

int wave_out_close(std::intptr_t device) {
    return open_devices().erase(device) ? WAVE_OK : WAVE_INVALID_HANDLE;
}

int wave_out_get_error_text(int code, char* text, unsigned size) { return rules::wave_error_text(code, text, size); }

}  // namespace kit
