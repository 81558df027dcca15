// Writes the fuzzers' seed set: WAV files of the layouts the header check
// knows, a few small MP3s from the encoder, and songs for the analysis whose
// blocks bring each formation.
//   make_seeds FOLDER   ->  FOLDER/wav_header/*, FOLDER/mp3_to_wav/*, FOLDER/analysis/*
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/blocks.h"
#include "support/wav_writer.h"

namespace fs = std::filesystem;

namespace {

void put(const fs::path& folder, const std::string& name, const std::string& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string samples(int count) {
    std::vector<std::int16_t> s(count);
    for (int i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>((i * 2711) % 20000 - 10000);
    return pcm_bytes(s);
}

std::string id3(std::size_t size) {
    std::string tag = "ID3\x03";
    tag += '\0';
    tag += '\0';
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((size >> shift) & 0x7F);
    return tag + std::string(size, '\0');
}

// The file word that the analysis reads as t. It takes the low byte of a
// word up and brings the high byte down (sign-extended), so t's low byte
// must stay below 0x80 to come through whole.
std::int16_t word_seen_as(int t) {
    const auto bits = static_cast<std::uint16_t>(t);
    return static_cast<std::int16_t>(((bits & 0x7F) << 8) | (bits >> 8));
}

constexpr int BLOCK = BLOCK_SAMPLES;

// A song of analysis blocks, each a steady tone whose weighted peak in the
// analysis is the given magnitude: the pattern 0, a, 0, -b repeats every
// four samples, a frequency of exactly bin 512 of a 2,048-point frame (where
// the bins weigh 1.0), so the peak is 512 * (a + b) / 32767.
std::string blocks_song(const std::vector<double>& peaks, int extra_samples = 0) {
    std::vector<std::int16_t> words;
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const int sum = static_cast<int>(peaks[k] * 32767.0 / 512.0 + 0.5);
        // a gets the rest below 128, b the rest above it: both pass whole.
        int rest = sum % 256;
        if (rest == 128) rest = 127;
        const int high = sum / 256;
        const int a = (high + 1) / 2 * 256 + (rest < 128 ? rest : 0);
        const int b = high / 2 * 256 + (rest > 128 ? rest : 0);
        const int count = k + 1 < peaks.size() ? BLOCK : BLOCK + extra_samples;
        for (int i = 0; i < count; ++i) {
            static const int sign[4] = {0, 1, 0, -1};
            const int t = sign[i % 4] > 0 ? a : sign[i % 4] < 0 ? -b : 0;
            words.push_back(word_seen_as(t));
        }
    }
    return pcm_bytes(words);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path wav_dir = fs::path(argv[1]) / "wav_header";
    const fs::path mp3_dir = fs::path(argv[1]) / "mp3_to_wav";
    const fs::path analysis_dir = fs::path(argv[1]) / "analysis";
    fs::create_directories(wav_dir);
    fs::create_directories(mp3_dir);
    fs::create_directories(analysis_dir);

    const std::string d = samples(64);
    WavSpec plain;
    put(wav_dir, "plain.wav", wav_bytes(plain, d));
    WavSpec mono;
    mono.channels = 1;
    put(wav_dir, "mono.wav", wav_bytes(mono, d));
    WavSpec list4;
    list4.chunks_before_data = riff_chunk("LIST", "INFO");
    put(wav_dir, "list_aligned.wav", wav_bytes(list4, d));
    WavSpec ffmpeg;
    ffmpeg.chunks_before_data = riff_chunk("LIST", "INFOISFT" + std::string("\x0e\0\0\0", 4) + "Lavf58.76.100");
    put(wav_dir, "list_ffmpeg.wav", wav_bytes(ffmpeg, d));
    WavSpec fmt18;
    fmt18.fmt_size = 18;
    put(wav_dir, "fmt18.wav", wav_bytes(fmt18, d));
    WavSpec after;
    after.chunks_after_data = riff_chunk("LIST", "INFOIART" + std::string("\x05\0\0\0", 4) + "name");
    put(wav_dir, "list_after.wav", wav_bytes(after, d));
    WavSpec odd;
    odd.chunks_before_data = riff_chunk("junk", "12345");
    put(wav_dir, "odd_chunk.wav", wav_bytes(odd, d));
    WavSpec big;
    big.data_size_field = 0xFFFFFFF0u;
    put(wav_dir, "size_too_big.wav", wav_bytes(big, d));
    WavSpec rate;
    rate.rate = 48000;
    put(wav_dir, "rate48k.wav", wav_bytes(rate, d));
    std::string no_data = wav_bytes(plain, d);
    no_data.replace(36, 4, "dat_");
    put(wav_dir, "no_data.wav", no_data);

    struct Mp3 {
        const char* name;
        int rate, channels, kbps;
        bool tag;
    };
    for (const Mp3& m : std::vector<Mp3>{{"stereo.mp3", 44100, 2, 128, true},
                                          {"mono.mp3", 44100, 1, 32, true},
                                          {"untagged.mp3", 44100, 2, 64, false},
                                          {"mpeg2.mp3", 22050, 1, 32, true},
                                          {"rate48k.mp3", 48000, 2, 64, true}}) {
        Mp3Spec spec;
        spec.rate = m.rate;
        spec.channels = m.channels;
        spec.kbps = m.kbps;
        spec.write_vbr_tag = m.tag;
        spec.seconds_x10 = 2;
        const std::string mp3 = mp3_bytes(spec);
        put(mp3_dir, m.name, mp3);
        if (m.rate == 44100 && m.channels == 2 && m.tag) put(mp3_dir, "id3_tagged.mp3", id3(300) + mp3);
    }
    // The analysis: a music peak of 60 (the cap) and blocks whose peaks
    // fall in the bands of formations A, B, C (bars), D, then the sweep of
    // the fourth block; the scissors (E), which hold the sweep back; a song
    // that ends inside its second block; a silent one; and files the header
    // check has to look into.
    put(analysis_dir, "abcd_sweep.wav", wav_bytes(plain, blocks_song({70, 47, 42, 38})));
    put(analysis_dir, "scissors.wav", wav_bytes(plain, blocks_song({70, 33, 20, 5})));
    put(analysis_dir, "short_block.wav", wav_bytes(mono, blocks_song({45, 25}, -BLOCK + 6000)));
    put(analysis_dir, "silent.wav", wav_bytes(plain, std::string(8192, '\0')));
    put(analysis_dir, "one_frame.wav", wav_bytes(plain, blocks_song({70}, -BLOCK + 2048)));
    WavSpec long_claim;
    long_claim.data_size_field = 0x7FFFFFFEu;
    put(analysis_dir, "size_past_end.wav", wav_bytes(long_claim, blocks_song({70, 40}, -BLOCK + 100)));
    put(analysis_dir, "list_first.wav", wav_bytes(ffmpeg, blocks_song({30}, -BLOCK + 5000)));
    put(analysis_dir, "rate48k.wav", wav_bytes(rate, d));
    std::printf("seeds in %s\n", argv[1]);
    return 0;
}
