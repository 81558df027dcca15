// The wave output a conversion stages its samples through: the format
// record, the device and the two staging buffers, taken in turn.
#pragma once

#include <cstdint>

#include "kit/kit.h"

// Bytes of one staging buffer.
constexpr int STAGING_BYTES = 4608;

struct WaveOutput {
    kit::WaveFormat* format = nullptr;
    kit::WaveHeader staging[2] = {};
    std::intptr_t device = 0;
};

// Opens the device for 16-bit PCM of the stream's channels and rate and
// prepares both staging buffers: 0; -1 when the device refuses (reported as
// "lametest: init_wave_format_ex: ..."), kit::WAVE_NO_MEMORY when memory
// ran out (the kit's or the staging's own). On failure nothing is left open.
int init_wave_format_ex(int channels, int samples_per_sec, WaveOutput* wave);
// Releases the staging buffers, the device and the format record.
void close_wave_out(WaveOutput* wave);
// Waits until a staging buffer is free again; false when interrupted.
bool wait_staging_free(const kit::WaveHeader& header);
// Prints the device's text for a wave-output error, after prefix and ": ".
void print_wave_out_error(int code, const char* prefix);
