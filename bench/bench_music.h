// A stand-in for a player's song, made on the spot for the benchmarks: five
// minutes of 44.1 kHz 16-bit stereo with loud and quiet passages, written to
// disk piece by piece so the writer itself holds almost nothing.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_music {

inline void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Writes the song; false when the file cannot be written.
inline bool write_song(const std::string& path, int seconds) {
    const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(seconds);
    const std::uint32_t data_bytes = frames * 4;
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 16, 0,
                                'd', 'a', 't', 'a', 0, 0, 0, 0};
    put32(header + 4, data_bytes + 36);
    put32(header + 24, 44100);
    put32(header + 28, 44100 * 4);
    put32(header + 40, data_bytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;

    std::vector<std::int16_t> chunk;
    chunk.reserve(2 * 4096);
    std::uint32_t noise = 12345;
    for (std::uint32_t t = 0; t < frames && ok; ++t) {
        double s = t / 44100.0;
        // a phrase every two seconds, louder and softer by turns
        double phrase = 0.35 + 0.3 * std::sin(2 * M_PI * s / 7.0) + 0.25 * std::sin(2 * M_PI * s / 2.0);
        double beat = std::exp(-8.0 * std::fmod(s, 0.5));
        double tone = 0.5 * std::sin(2 * M_PI * 220.0 * s) + 0.3 * std::sin(2 * M_PI * 330.0 * s) +
                      0.2 * std::sin(2 * M_PI * 1760.0 * s) * beat;
        noise = noise * 1664525u + 1013904223u;
        double hiss = ((noise >> 9) / 8388608.0 - 1.0) * 0.05;
        double v = std::max(-1.0, std::min(1.0, phrase * tone + hiss * beat));
        auto left = static_cast<std::int16_t>(v * 30000);
        auto right = static_cast<std::int16_t>(v * 26000);
        chunk.push_back(left);
        chunk.push_back(right);
        if (chunk.size() == chunk.capacity() || t + 1 == frames) {
            ok = std::fwrite(chunk.data(), sizeof(std::int16_t), chunk.size(), f) == chunk.size();
            chunk.clear();
        }
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace bench_music
