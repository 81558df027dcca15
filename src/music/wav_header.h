// The WAV header check.
#pragma once

#include <cstdint>

extern std::int32_t data_size;     // bytes of sample data (clamped to the file)
extern long data_offset;           // where the sample data starts in the file

bool read_wav_header();
