// WAV and MP3 files that tests make on the spot (no binary fixtures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSpec {
    std::uint32_t rate = 44100;
    std::uint16_t channels = 2;
    std::uint16_t bits = 16;
    std::uint16_t format_tag = 1;
    std::uint32_t fmt_size = 16;           // 18 or 40 add zero bytes
    std::string chunks_before_data;        // whole chunks (tag, size, body)
    std::string chunks_after_data;
    std::int64_t data_size_field = -1;     // -1: the real size
};

// A chunk: tag, little-endian size, body, pad byte when the size is odd.
std::string riff_chunk(const std::string& tag, const std::string& body, bool pad = true);
// Interleaved 16-bit samples as little-endian bytes.
std::string pcm_bytes(const std::vector<std::int16_t>& samples);
// A whole WAV file around the given sample bytes.
std::string wav_bytes(const WavSpec& spec, const std::string& data);
std::string wav_bytes(const std::vector<std::int16_t>& samples, std::uint16_t channels = 2);

// A whole RIFF/WAVE file around the given chunks (everything after "WAVE").
std::string riff_wave(const std::string& chunks);
// The 40-byte body of a WAVE_FORMAT_EXTENSIBLE "fmt " chunk: tag 0xFFFE, all
// bits valid, front speakers, PCM subformat.
std::string extensible_fmt_body(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits);

struct Mp3Spec {
    int rate = 44100;
    int channels = 2;
    int seconds_x10 = 10;   // length in tenths of a second
    int kbps = 128;
    bool write_vbr_tag = true;  // the encoder's info tag (delay and padding)
    double frequency = 440.0;
    double amplitude = 0.5;
};
// An MP3 encoded with libmp3lame from a sine tone.
std::string mp3_bytes(const Mp3Spec& spec);
