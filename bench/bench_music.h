// A stand-in for a player's song, made on the spot for the benchmarks: five
// minutes of 44.1 kHz 16-bit stereo with loud and quiet passages, written to
// disk piece by piece so the writer itself holds almost nothing; and the same
// song as an MP3, made with libmp3lame's encoder.
#pragma once

#include <lame/lame.h>

#include <algorithm>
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

// Encodes the 16-bit stereo WAV at wav_path (canonical 44-byte header) into
// an MP3 with the encoder's info tag, as ripping tools write them: 128 kbit/s
// constant, or variable bit rate (quality 2) when `vbr`.
inline bool encode_mp3(const std::string& wav_path, const std::string& mp3_path, bool vbr = false) {
    std::FILE* in = std::fopen(wav_path.c_str(), "rb");
    std::FILE* out = std::fopen(mp3_path.c_str(), "wb");
    lame_global_flags* gf = lame_init();
    bool ok = in && out && gf;
    if (ok) {
        lame_set_in_samplerate(gf, 44100);
        lame_set_num_channels(gf, 2);
        lame_set_mode(gf, JOINT_STEREO);
        if (vbr) {
            lame_set_VBR(gf, vbr_default);
            lame_set_VBR_quality(gf, 2.0f);
        } else {
            lame_set_brate(gf, 128);
        }
        lame_set_quality(gf, 5);
        lame_set_bWriteVbrTag(gf, 1);
        ok = lame_init_params(gf) >= 0 && std::fseek(in, 44, SEEK_SET) == 0;
    }
    constexpr int FRAMES = 8192;
    std::vector<short> pcm(2 * FRAMES);
    std::vector<unsigned char> mp3(FRAMES * 5 / 4 + 7200);
    while (ok) {
        std::size_t got = std::fread(pcm.data(), 2 * sizeof(short), FRAMES, in);
        if (got == 0) break;
        int n = lame_encode_buffer_interleaved(gf, pcm.data(), static_cast<int>(got), mp3.data(),
                                               static_cast<int>(mp3.size()));
        ok = n >= 0 && std::fwrite(mp3.data(), 1, static_cast<std::size_t>(n), out) == static_cast<std::size_t>(n);
    }
    if (ok) {
        int n = lame_encode_flush(gf, mp3.data(), static_cast<int>(mp3.size()));
        ok = n >= 0 && std::fwrite(mp3.data(), 1, static_cast<std::size_t>(n), out) == static_cast<std::size_t>(n);
    }
    if (ok) {
        // the info tag (encoder delay and padding) goes into the first frame
        unsigned char tag[2880];
        std::size_t len = lame_get_lametag_frame(gf, tag, sizeof tag);
        ok = len == 0 || (std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(tag, 1, len, out) == len);
    }
    if (gf) lame_close(gf);
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

}  // namespace bench_music
