// The WAV header check: refuses files the analysis can't use, finds the
// sample data and sizes the level values for the coming analysis.
#include "music/wav_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kit/kit.h"
#include "core/blocks.h"
#include "core/game_state.h"
#include "core/lifecycle.h"

std::FILE* music_file = nullptr;
unsigned char wav_header[44] = {};
std::int32_t data_size = 0;
long data_offset = 44;
const char* const MUSIC_UNREADABLE_MESSAGE = "読み取れていません";

namespace {

const char* const REFUSAL_TEXTS[5] = {
    "音楽ファイルが対応していません。\nヘッダファイルでエラー。",
    "音楽ファイルが対応していません。\nWaveファイルではありません。",
    "音楽ファイルが対応していません。\nサンプリング周波数が違います。",
    "音楽ファイルが対応していません。",
    "音楽ファイルが対応していません。\n波形データが見つかりません。",
};

// The bars read ten entries from their position, also near the end.
constexpr long long BAR_READ_AHEAD = 10;

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool refuse(int number) {
    kit::message_box(REFUSAL_TEXTS[number - 1], GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
    std::fclose(music_file);
    music_file = nullptr;
    return false;
}

// The file's length, or -1 when the file cannot be measured.
long long file_length(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

// Reads exactly 4 bytes at offset; false at or past the end of the file.
bool read4_at(std::FILE* f, long long offset, unsigned char* out) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, 4, f) == 4;
}

// The scan for a "data" tag at 44, 48, 52, ... up to the limit that bytes
// 17..20 of the header give. Fills data_size and data_offset when found.
bool scan_for_data_tag(long long length) {
    const long long limit = le32(wav_header + 17);
    long long p = 44;
    for (;;) {
        unsigned char tag[4];
        // Past the end every read leaves the tag as it was, so nothing
        // further can be found before the limit.
        if (!read4_at(music_file, p, tag)) return false;
        std::memcpy(wav_header + 36, tag, 4);
        p += 4;
        if (p >= limit) return false;
        if (std::memcmp(wav_header + 36, "data", 4) == 0) {
            unsigned char size[4];
            if (read4_at(music_file, p, size)) {
                std::memcpy(wav_header + 40, size, 4);
                data_size = static_cast<std::int32_t>(le32(size));
                data_offset = static_cast<long>(p + 4);
                return true;
            }
            // A tag right at the end: no samples follow it.
            data_size = 0;
            data_offset = static_cast<long>(length);
            return true;
        }
    }
}

// Walks the chunks from offset 12 by their sizes (padded to even) for the
// first "data" chunk. Every step moves forward and stays inside the file.
bool walk_chunks(long long length, std::uint32_t* size_out) {
    long long pos = 12;
    while (pos + 8 <= length) {
        unsigned char tag[4], size[4];
        if (!read4_at(music_file, pos, tag) || !read4_at(music_file, pos + 4, size)) return false;
        std::uint32_t chunk = le32(size);
        if (std::memcmp(tag, "data", 4) == 0) {
            *size_out = chunk;
            data_offset = static_cast<long>(pos + 8);
            return true;
        }
        long long next = pos + 8 + chunk + (chunk & 1u);
        if (next <= pos || next > length) return false;
        pos = next;
    }
    return false;
}

}  // namespace

bool read_wav_header() {
    if (!music_file) return false;
    if (std::memcmp(wav_header, "RIFF", 4) != 0) return refuse(1);
    if (std::memcmp(wav_header + 8, "WAVE", 4) != 0 || std::memcmp(wav_header + 12, "fmt ", 4) != 0)
        return refuse(2);
    if (le32(wav_header + 24) != 44100) return refuse(3);
    if (le16(wav_header + 34) != 16) return refuse(4);

    const long long length = file_length(music_file);
    // Taken for an empty file, it would be played as a song without a chart.
    if (length < 0) fail_with_message(MUSIC_UNREADABLE_MESSAGE);
    std::uint32_t size_field = 0;
    // "data" right after a 16-byte format chunk is the common case. Else the
    // chunks are walked by their sizes: a file whose chunks hold together
    // gets its real data chunk, even when a tag text before it happens to
    // hold the word "data". Only a file whose chunks do not hold together is
    // searched 4 bytes at a time for the tag.
    if (std::memcmp(wav_header + 36, "data", 4) == 0) {
        size_field = le32(wav_header + 40);
        data_offset = 44;
    } else if (walk_chunks(length, &size_field)) {
        // data_offset is set by the walk
    } else if (scan_for_data_tag(length)) {
        size_field = static_cast<std::uint32_t>(data_size);
    } else {
        return refuse(5);
    }

    // A size field larger than the file is cut to the bytes that are there.
    long long held = length - data_offset;
    if (held < 0) held = 0;
    long long size = size_field;
    if (size > held) size = held;
    if (size > INT32_MAX) size = INT32_MAX;
    data_size = static_cast<std::int32_t>(size);
    block_pos = 0;
    game.ene_count = CHART_START_RECORDS;

    // Room for the level values the analysis writes: 1024 for every second
    // block of samples (the first, third, ...), and the ten the bars may
    // read past the last of them.
    const long long n = data_size / 2;
    const long long blocks = (n + BLOCK_SAMPLES - 1) / BLOCK_SAMPLES;
    const long long entries = (blocks + 1) / 2 * LEVELS_PER_BLOCK + BAR_READ_AHEAD;
    try {
        game.bar_levels.assign(static_cast<std::size_t>(entries), 0);
    } catch (const std::bad_alloc&) {
        fail_for_memory();
    }
    return true;
}
