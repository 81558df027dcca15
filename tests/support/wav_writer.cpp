/*
 * Builds WAV and MP3 files in memory as byte strings; nothing here touches the disk. The WAV side
 * stacks up: put16 and put32 append little-endian numbers, riff_chunk wraps a body in tag and
 * size, and wav_bytes or riff_wave puts the RIFF header around the whole. WavSpec values go in
 * unchecked, so a test can ask for a header that does not match its samples. The MP3 side runs a
 * sine tone through LAME and uses none of these helpers.
 */
#include "support/wav_writer.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

// The size field counts the body without the pad byte: a body of 3 bytes gets size 3 and takes 12
// bytes in all. A tag shorter than four characters is not filled up, so "fmt " needs its blank.
std::string riff_chunk(const std::string& tag, const std::string& body, bool pad) {
    std::string s = tag.substr(0, 4);
    put32(s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (pad && body.size() % 2) s.push_back('\0');
    return s;
}

std::string pcm_bytes(const std::vector<std::int16_t>& samples) {
    std::string s;
    s.reserve(samples.size() * 2);
    for (std::int16_t v : samples) put16(s, static_cast<std::uint16_t>(v));
    return s;
}

std::string wav_bytes(const WavSpec& spec, const std::string& data) {
    std::string fmt;
    put16(fmt, spec.format_tag);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    put32(fmt, spec.rate * spec.channels * spec.bits / 8);
    put16(fmt, static_cast<std::uint16_t>(spec.channels * spec.bits / 8));
    put16(fmt, spec.bits);
    while (fmt.size() < spec.fmt_size) fmt.push_back('\0');
    std::string body = "WAVE" + riff_chunk("fmt ", fmt) + spec.chunks_before_data;
    body += "data";
    // Zero counts as a size to write; only a negative field means the real one. The RIFF size
    // below goes by the real bytes in either case.
    put32(body, spec.data_size_field >= 0 ? static_cast<std::uint32_t>(spec.data_size_field)
                                          : static_cast<std::uint32_t>(data.size()));
    body += data;
    body += spec.chunks_after_data;
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string wav_bytes(const std::vector<std::int16_t>& samples, std::uint16_t channels) {
    WavSpec spec;
    spec.channels = channels;
    return wav_bytes(spec, pcm_bytes(samples));
}

std::string riff_wave(const std::string& chunks) {
    std::string file = "RIFF";
    // The 4 is the WAVE tag, so the field comes to the file length less 8: 36 bytes of chunks give
    // 40 in a file of 48.
    put32(file, static_cast<std::uint32_t>(4 + chunks.size()));
    return file + "WAVE" + chunks;
}

std::string extensible_fmt_body(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
    std::string fmt;
    put16(fmt, 0xFFFE);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * bits / 8);
    put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
    put16(fmt, bits);
    // Counts what follows it: 2 bytes of valid bits, 4 of speaker mask and 16 of GUID.
    put16(fmt, 22);                          // extension size
    put16(fmt, bits);                        // valid bits per sample
    put32(fmt, channels == 1 ? 0x4u : 0x3u); // front centre / front left and right
    // KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00aa00389b71}
    static const unsigned char pcm_guid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // Needs the explicit length, as the GUID contains zero bytes.
    fmt.append(reinterpret_cast<const char*>(pcm_guid), sizeof pcm_guid);
    return fmt;
}

std::string mp3_bytes(const Mp3Spec& spec) {
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, spec.rate);
    lame_set_out_samplerate(gf, spec.rate);
    lame_set_num_channels(gf, spec.channels);
    lame_set_mode(gf, spec.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, spec.kbps);
    lame_set_bWriteVbrTag(gf, spec.write_vbr_tag ? 1 : 0);
    lame_set_quality(gf, 7);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    int frames = spec.rate * spec.seconds_x10 / 10;
    std::vector<short> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        double v = spec.amplitude * std::sin(2 * M_PI * spec.frequency * i / spec.rate);
        left[i] = static_cast<short>(v * 32767);
        right[i] = static_cast<short>(v * 0.8 * 32767);
    }
    // LAME's worst case for one encode call is 1.25 times the samples plus 7200 bytes; the rest is
    // margin.
    std::vector<unsigned char> out(static_cast<size_t>(1.25 * frames + 7200 + 16384));
    int n = lame_encode_buffer(gf, left.data(), spec.channels == 1 ? nullptr : right.data(), frames, out.data(),
                               static_cast<int>(out.size()));
    std::string mp3(reinterpret_cast<char*>(out.data()), n > 0 ? n : 0);
    // Reuses the same buffer, so the encoded bytes had to be copied to mp3 first.
    n = lame_encode_flush(gf, out.data(), static_cast<int>(out.size()));
    if (n > 0) mp3.append(reinterpret_cast<char*>(out.data()), n);
    if (spec.write_vbr_tag) {
        // The info tag is written into the first frame after encoding.
        unsigned char tag[2880];
        size_t len = lame_get_lametag_frame(gf, tag, sizeof tag);
        if (len > 0 && len <= mp3.size()) mp3.replace(0, len, reinterpret_cast<char*>(tag), len);
    }
    lame_close(gf);
    return mp3;
}
