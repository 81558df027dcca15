// Wave output of the Windows build, as the MP3 converter stages its decoded
// chunks: the system's waveOut device, where Linux and the browser have the
// device-less one of kit/posix/wave_out_posix.cpp.
//
// kit::WaveHeader has the layout of WAVEHDR (checked below, for 32- and
// 64-bit builds), so the game's own records go to the device as they are and
// the flags the device sets are the ones the converter reads; no copies to
// keep in step. The size argument of the calls is always that of WAVEHDR.
//
// No buffer is ever handed to the device, so nothing is played. A machine
// without a usable output device (no driver, device busy or absent) still
// converts: the device is then stood in for by one of our own that takes
// every PCM format, so a missing sound card does not leave the player with
// an empty WAV file and an empty chart.
#include "kit/common/wave_rules.h"
#include "kit/kit.h"

namespace {
constexpr std::uint32_t kit_whdr_done = kit::WHDR_DONE;
constexpr std::uint32_t kit_whdr_prepared = kit::WHDR_PREPARED;
}  // namespace

#include "kit/win/win_text.h"

#include "kit/win/windows_api.h"
#include <mmsystem.h>

#include <cstddef>
#include <memory>
#include <new>
#include <set>

static_assert(kit_whdr_done == WHDR_DONE && kit_whdr_prepared == WHDR_PREPARED);
static_assert(kit::WAVE_OK == MMSYSERR_NOERROR && kit::WAVE_INVALID_HANDLE == MMSYSERR_INVALHANDLE &&
              kit::WAVE_NO_MEMORY == MMSYSERR_NOMEM && kit::WAVE_BAD_ERROR_NUMBER == MMSYSERR_BADERRNUM &&
              kit::WAVE_INVALID_PARAM == MMSYSERR_INVALPARAM && kit::WAVE_BAD_FORMAT == WAVERR_BADFORMAT);

// The kit's record is WAVEHDR, field for field (WAVEHDR is declared packed; its
// fields lie at their natural places all the same).
static_assert(sizeof(kit::WaveHeader) == sizeof(WAVEHDR) && alignof(kit::WaveHeader) >= alignof(WAVEHDR));
static_assert(offsetof(kit::WaveHeader, data) == offsetof(WAVEHDR, lpData));
static_assert(offsetof(kit::WaveHeader, buffer_length) == offsetof(WAVEHDR, dwBufferLength));
static_assert(offsetof(kit::WaveHeader, bytes_recorded) == offsetof(WAVEHDR, dwBytesRecorded));
static_assert(offsetof(kit::WaveHeader, user) == offsetof(WAVEHDR, dwUser));
static_assert(offsetof(kit::WaveHeader, flags) == offsetof(WAVEHDR, dwFlags));
static_assert(offsetof(kit::WaveHeader, loops) == offsetof(WAVEHDR, dwLoops));
static_assert(offsetof(kit::WaveHeader, next) == offsetof(WAVEHDR, lpNext));
static_assert(offsetof(kit::WaveHeader, reserved) == offsetof(WAVEHDR, reserved));
static_assert(sizeof(kit::WaveHeader::flags) == sizeof(DWORD) && sizeof(kit::WaveHeader::user) == sizeof(DWORD_PTR));

namespace kit {

namespace {

// Our stand-in devices, told from the system's handles by being the
// addresses of live objects of ours.
std::set<std::intptr_t>& stand_ins() {
    static std::set<std::intptr_t> devices;
    return devices;
}
bool is_stand_in(std::intptr_t device) { return stand_ins().count(device) != 0; }

WAVEHDR* as_wavehdr(WaveHeader* header) { return reinterpret_cast<WAVEHDR*>(header); }

// The device is missing or busy, as opposed to refusing the format.
bool no_device(MMRESULT rc) {
    return rc == MMSYSERR_BADDEVICEID || rc == MMSYSERR_NODRIVER || rc == MMSYSERR_NOTENABLED ||
           rc == MMSYSERR_ALLOCATED || rc == MMSYSERR_NOMEM || rc == MMSYSERR_ERROR;
}

}  // namespace

int wave_out_open(std::intptr_t* device, const WaveFormat* format) try {
    if (!device || !format) return MMSYSERR_INVALPARAM;
    *device = 0;
    WAVEFORMATEX wfx;
    wfx.wFormatTag = format->format_tag;
    wfx.nChannels = format->channels;
    wfx.nSamplesPerSec = format->samples_per_sec;
    wfx.nAvgBytesPerSec = format->avg_bytes_per_sec;
    wfx.nBlockAlign = format->block_align;
    wfx.wBitsPerSample = format->bits_per_sample;
    wfx.cbSize = format->extra_size;

    HWAVEOUT handle = nullptr;
    const MMRESULT rc = waveOutOpen(&handle, WAVE_MAPPER, &wfx, 0, 0, CALLBACK_NULL);
    if (rc == MMSYSERR_NOERROR) {
        *device = reinterpret_cast<std::intptr_t>(handle);
        return MMSYSERR_NOERROR;
    }
    if (!no_device(rc)) return static_cast<int>(rc);
    if (!rules::pcm_format_ok(*format)) return WAVERR_BADFORMAT;
    auto owned = std::make_unique<char>();
    const auto stand_in = reinterpret_cast<std::intptr_t>(owned.get());
    stand_ins().insert(stand_in);
    owned.release();  // the table holds it now
    *device = stand_in;
    return MMSYSERR_NOERROR;
} catch (const std::bad_alloc&) {
    *device = 0;
    return MMSYSERR_NOMEM;
}

int wave_out_prepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!header) return MMSYSERR_INVALPARAM;
    if (is_stand_in(device)) {
        if (!header->data) return MMSYSERR_INVALPARAM;
        header->flags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    return static_cast<int>(
        waveOutPrepareHeader(reinterpret_cast<HWAVEOUT>(device), as_wavehdr(header), sizeof(WAVEHDR)));
}

int wave_out_unprepare_header(std::intptr_t device, WaveHeader* header, unsigned) {
    if (!header) return MMSYSERR_INVALPARAM;
    if (is_stand_in(device)) {
        header->flags &= ~static_cast<std::uint32_t>(WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    return static_cast<int>(
        waveOutUnprepareHeader(reinterpret_cast<HWAVEOUT>(device), as_wavehdr(header), sizeof(WAVEHDR)));
}

int wave_out_close(std::intptr_t device) {
    if (is_stand_in(device)) {
        stand_ins().erase(device);
        delete reinterpret_cast<char*>(device);
        return MMSYSERR_NOERROR;
    }
    return static_cast<int>(waveOutClose(reinterpret_cast<HWAVEOUT>(device)));
}

int wave_out_get_error_text(int code, char* text, unsigned size) {
    if (!text || size == 0) return MMSYSERR_INVALPARAM;
    text[0] = '\0';
    wchar_t wide[MAXERRORLENGTH] = {};
    const MMRESULT rc = waveOutGetErrorTextW(static_cast<MMRESULT>(code), wide, MAXERRORLENGTH);
    if (rc != MMSYSERR_NOERROR) return static_cast<int>(rc);
    win::copy_utf8(win::narrow(wide), text, size);
    return MMSYSERR_NOERROR;
}

}  // namespace kit
