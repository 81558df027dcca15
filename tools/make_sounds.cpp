// Build-time maker of the game's sounds: the hit sound and the demo song
// (as a WAV file and as an MP3 file).
//
//   make_sounds <hit.wav> <song.wav> <song.mp3>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "block_classes.h"
#include "demo_song.h"

namespace {

// Shared by the synthesis, the WAV header and the encoder. Nothing here resamples, so
// demo_song::render() has to deliver samples at this rate or the song's pitch and length change.
constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

// Writes the low byte first whatever the host's byte order, as WAV requires: 36 becomes 24 00 00
// 00 in hex.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_u16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream is closed before it is tested, so a failure while flushing the last buffered
    // bytes is reported too.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The canonical 44-byte header, the data chunk last.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int channels) {
    // The sample count already covers all channels, so two bytes each gives the whole data size.
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out += "RIFF";
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    put_u32(out, data_size + 36);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, static_cast<std::uint16_t>(channels));
    put_u32(out, RATE);
    // Bytes per second; for stereo 44100 * 2 * 2 = 176400.
    put_u32(out, static_cast<std::uint32_t>(RATE * channels * 2));
    put_u16(out, static_cast<std::uint16_t>(channels * 2));
    put_u16(out, 16);
    out += "data";
    put_u32(out, data_size);
    for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
    return write_file(path, out);
}

// 160 kbit/s joint stereo, with the encoder's info tag (delay and padding)
// in the first frame so decoders can trim the stream to the exact length.
bool write_mp3(const std::string& path, const std::vector<std::int16_t>& interleaved) {
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, RATE);
    lame_set_out_samplerate(gf, RATE);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, 160);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        std::fprintf(stderr, "make_sounds: the MP3 encoder refused its settings\n");
        return false;
    }
    // One frame is a left and right pair; an odd last sample would be dropped.
    const int frames = static_cast<int>(interleaved.size() / 2);
    std::vector<short> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
    }
    std::string mp3;
    // LAME's worst case for one call, 1.25 * samples + 7200, which is 17440 bytes for 8192 frames.
    // Raising the chunk size means raising this too.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(1.25 * 8192 + 7200));
    bool ok = true;
    for (int at = 0; at < frames && ok; at += 8192) {
        const int count = std::min(8192, frames - at);
        // The encoder holds samples back between calls, so zero bytes is a normal result and only
        // a negative one is an error.
        const int n = lame_encode_buffer(gf, left.data() + at, right.data() + at, count, buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (n < 0) ok = false;
        else mp3.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    }
    // Drains the frames still held inside the encoder; without it the end of the song would be
    // lost.
    const int n = ok ? lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size())) : -1;
    if (n < 0) ok = false;
    else mp3.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    if (ok) {
        unsigned char tag[2880];
        // The tag's contents are known only after the flush, so it overwrites the placeholder
        // frame LAME put at the start of the stream. This has to happen before lame_close frees
        // the encoder.
        const std::size_t len = lame_get_lametag_frame(gf, tag, sizeof tag);
        if (len > 0 && len <= mp3.size()) mp3.replace(0, len, reinterpret_cast<const char*>(tag), len);
    }
    lame_close(gf);
    if (!ok) {
        std::fprintf(stderr, "make_sounds: the MP3 encoder failed\n");
        return false;
    }
    return write_file(path, mp3);
}

// "Pichun": a short high blip, then a buzzy tone diving down and away.
std::vector<std::int16_t> hit_sound() {
    // 0.42 s, or 18522 samples.
    const int len = RATE * 42 / 100;
    std::vector<double> v(len);
    double phase = 0.0;
    // The xorshift state must not be zero, or it would stay zero. The fixed seed makes every build
    // produce the same hiss.
    std::uint32_t noise = 0x9E3779B9u;
    for (int t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        double hz, amp;
        if (ts < 0.055) {  // "pi"
            hz = 2100.0 + 1600.0 * ts;
            // Rises over 2 ms, then over the last 10 ms falls from full to half level.
            amp = std::min(1.0, ts / 0.002) * (ts > 0.045 ? (0.055 - ts) / 0.01 * 0.5 + 0.5 : 1.0);
        } else {  // "chuun"
            const double u = ts - 0.055;
            // Drops from 1500 Hz towards 250 Hz; after 0.09 s it is near 710 Hz.
            hz = 250.0 + 1250.0 * std::exp(-u / 0.09);
            amp = std::min(1.0, u / 0.004) * std::exp(-u / 0.16) * (1.0 + 0.25 * std::sin(2 * PI * 32.0 * u));
        }
        // Phase is accumulated in cycles and wrapped to 0..1, so the waveform doesn't jump when
        // the pitch does.
        phase += hz / RATE;
        phase -= std::floor(phase);
        // A rounded pulse: bright but not harsh.
        const double pulse = std::tanh(4.0 * std::sin(2 * PI * phase)) * 0.8 + 0.2 * std::sin(4 * PI * phase);
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double hiss = (static_cast<double>(noise) / 2147483648.0 - 1.0);
        // A noise burst that covers the start of the second part and fades to nothing within 35
        // ms.
        const double ch = ts > 0.055 && ts < 0.09 ? 0.35 * hiss * (0.09 - ts) / 0.035 : 0.0;
        // Ramps the last 600 samples down to 1/600, so the sound doesn't end in a click.
        const double tail = t > len - 600 ? static_cast<double>(len - t) / 600.0 : 1.0;
        v[t] = (amp * pulse + ch) * tail;
    }
    // The tiny starting value keeps the division below from dividing by zero on silence.
    double peak = 1e-9;
    for (double x : v) peak = std::max(peak, std::abs(x));
    std::vector<std::int16_t> out(len);
    // Scales the loudest sample to 80% of full range, about 26214, so the cast can't overflow.
    for (int t = 0; t < len; ++t) out[t] = static_cast<std::int16_t>(std::lround(v[t] / peak * 0.8 * 32767.0));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_sounds <hit.wav> <song.wav> <song.mp3>\n");
        return 2;
    }
    // Any failure stops the run with status 1, leaving files already written in place; wrong usage
    // returns 2.
    if (!write_wav(argv[1], hit_sound(), 1)) return 1;

    const std::vector<std::int16_t> song = demo_song::render();
    if (!write_wav(argv[2], song, 2)) return 1;
    if (!write_mp3(argv[3], song)) return 1;

    // How the game will see the song: which formation each beat brings.
    const block_classes::Result seen = block_classes::classify(song);
    // An ordered map, so the summary lists the letters in a stable order.
    std::map<char, int> counts;
    for (char c : seen.letters) ++counts[c];
    std::printf("demo song: %.1f s, %zu blocks, formations", static_cast<double>(song.size() / 2) / RATE,
                seen.letters.size());
    for (const auto& [letter, count] : counts) std::printf(" %c:%d", letter, count);
    std::printf("\n");
    return 0;
}
