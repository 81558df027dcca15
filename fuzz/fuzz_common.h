// What both fuzz targets share: a private working folder and a fresh start
// of the music-input state for every input.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/headless/headless.h"
#include "music/mp3_to_wav.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/blocks.h"
#include "core/game_state.h"
#include "field/bullet.h"

namespace fuzz {

// Moves into a temporary folder of this process once; the game writes its
// temporary WAV files into the current folder. The folder goes when the run
// ends normally (a crash leaves it, with the input it was working on).
inline void enter_work_folder() {
    static bool done = false;
    static char templ[] = "/tmp/sonabel-fuzz-XXXXXX";
    if (done) return;
    done = true;
    if (!mkdtemp(templ) || chdir(templ) != 0) std::abort();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(templ, ec);
    });
}

inline void reset_state() {
    headless::reset();
    if (music_file) std::fclose(music_file);
    music_file = nullptr;
    chosen_path = nullptr;
    data_size = 0;
    data_offset = 44;
    interrupted = 0;
    game.wav_is_temporary = false;
    game.wav_path.clear();
    game.song_name = nullptr;
}

inline void write_bytes(const char* path, const unsigned char* data, std::size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

inline std::string read_bytes(const char* path) {
    std::string s;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return s;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

inline std::uint32_t le32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// After an accepted header: the samples it promises are all there, from
// where it says they start.
inline void check_accepted_file() {
    if (data_size < 0 || data_offset < 0) std::abort();
    if (std::fseek(music_file, 0, SEEK_END) != 0) std::abort();
    const long length = std::ftell(music_file);
    if (data_size > 0 && data_offset + static_cast<long>(data_size) > length) std::abort();
    std::string samples(static_cast<std::size_t>(data_size), '\0');
    if (data_size && std::fseek(music_file, data_offset, SEEK_SET) != 0) std::abort();
    if (data_size && std::fread(samples.data(), 1, samples.size(), music_file) != samples.size()) std::abort();
    // the level values have room for every block the analysis writes
    const long long n = data_size / 2;
    const long long blocks = (n + BLOCK_SAMPLES - 1) / BLOCK_SAMPLES;
    if (static_cast<long long>(game.bar_levels.size()) < (blocks + 1) / 2 * LEVELS_PER_BLOCK + 10) std::abort();
}

}  // namespace fuzz
