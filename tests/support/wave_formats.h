// The wave formats a PCM device takes and the ones it refuses, as every
// kit's wave output must answer them (the game's device-less one and the
// headless kit's): one table for both kits' tests.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/kit.h"

inline kit::WaveFormat pcm(int channels, int rate, int bits) {
    kit::WaveFormat f{};
    f.format_tag = 1;
    f.channels = static_cast<std::uint16_t>(channels);
    f.samples_per_sec = static_cast<std::uint32_t>(rate);
    f.bits_per_sample = static_cast<std::uint16_t>(bits);
    f.block_align = static_cast<std::uint16_t>(channels * bits / 8);
    f.avg_bytes_per_sec = f.samples_per_sec * f.block_align;
    return f;
}

struct WaveFormatCase {
    const char* what;
    kit::WaveFormat format;
    bool accepted;
};

inline std::vector<WaveFormatCase> wave_format_cases() {
    kit::WaveFormat float_format = pcm(2, 44100, 32);
    float_format.format_tag = 3;
    kit::WaveFormat bad_align = pcm(2, 44100, 16);
    bad_align.block_align = 2;
    return {
        {"16-bit stereo 44.1 kHz", pcm(2, 44100, 16), true},
        {"16-bit mono 22.05 kHz", pcm(1, 22050, 16), true},
        {"8-bit mono 8 kHz", pcm(1, 8000, 8), true},
        {"24-bit 8 channels 384 kHz", pcm(8, 384000, 24), true},
        {"float format tag", float_format, false},
        {"no channels (no frame header parsed)", pcm(0, 0, 16), false},
        {"nine channels", pcm(9, 44100, 16), false},
        {"12 bits", pcm(2, 44100, 12), false},
        {"rate 0", pcm(2, 0, 16), false},
        {"rate too high", pcm(2, 400000, 16), false},
        {"block align inconsistent", bad_align, false},
    };
}
