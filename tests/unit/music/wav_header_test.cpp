// The WAV header check: its five refusals, the files it accepts, where it
// finds the samples and how it sizes the level values.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "analysis/analysis.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "music_test_util.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace {

const char* const MSG1 = "音楽ファイルが対応していません。\nヘッダファイルでエラー。";
const char* const MSG2 = "音楽ファイルが対応していません。\nWaveファイルではありません。";
const char* const MSG3 = "音楽ファイルが対応していません。\nサンプリング周波数が違います。";
const char* const MSG4 = "音楽ファイルが対応していません。";
const char* const MSG5 = "音楽ファイルが対応していません。\n波形データが見つかりません。";

std::string samples_bytes(int count) {
    std::vector<std::int16_t> s(count);
    for (int i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>(i * 7 - 300);
    return pcm_bytes(s);
}

WavSpec spec_with(std::string before = "", std::string after = "") {
    WavSpec spec;
    spec.chunks_before_data = std::move(before);
    spec.chunks_after_data = std::move(after);
    return spec;
}

std::string with_tag(std::string bytes, std::size_t at, const char* tag) {
    bytes.replace(at, 4, tag);
    return bytes;
}

// A file whose only "data" text lies inside the body of a "junk" chunk at
// body_offset (from offset 44), followed by a size of 4 and 4 bytes; its
// real data chunk is renamed, so the chunk walk finds nothing.
std::string hidden_data_tag(std::size_t body_offset) {
    std::string body(body_offset, 'x');
    body += "data";
    body += std::string("\x04\0\0\0", 4);
    body += "abcd";
    std::string file = wav_bytes(spec_with(riff_chunk("junk", body)), samples_bytes(4));
    std::size_t real = 44 + body.size() + (body.size() % 2);
    return with_tag(file, real, "dat_");
}

// Bytes 17..20 (upper bytes of the format chunk's size and the low byte of the
// format tag) give the scan's limit: 0x40 here.
std::string with_scan_limit_64(std::string file) {
    file[17] = 0x40;
    file[18] = file[19] = 0;
    file[20] = file[21] = 0;
    return file;
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    const char* message;  // nullptr: accepted
    std::int32_t size;
    long offset;
};

class WavHeader : public WorldTest {
protected:
    // The file as the player's choice, through the real preparation.
    bool prepare(const std::string& bytes, const char* name = "t.wav") {
        write_file(dir / name, bytes);
        choose_path(dir / name);
        return prepare_music_file();
    }
};

TEST_F(WavHeader, RefusesAcceptsAndFindsTheSamples) {
    const std::string d8 = samples_bytes(4);  // 8 bytes of samples
    WavSpec mono = spec_with();
    mono.channels = 1;
    WavSpec fmt18 = spec_with();
    fmt18.fmt_size = 18;
    WavSpec fmt18_aligned = spec_with(riff_chunk("LIST", std::string(2, 'i')));
    fmt18_aligned.fmt_size = 18;
    WavSpec rate48 = spec_with(), rate22 = spec_with(), bits8 = spec_with(), bits24 = spec_with();
    rate48.rate = 48000;
    rate22.rate = 22050;
    bits8.bits = 8;
    bits24.bits = 24;
    WavSpec odd_chunk = spec_with(riff_chunk("junk", "12345"));  // 5 bytes + pad
    std::string unpadded = wav_bytes(spec_with(riff_chunk("junk", "12345", false)), d8);
    std::string no_data = with_tag(wav_bytes(spec_with(), d8), 36, "dat_");
    std::string huge_chunk = wav_bytes(spec_with(riff_chunk("junk", "ab")), d8);
    set32_at(huge_chunk, 40, 0xFFFFFFFFu);
    std::string past_end = wav_bytes(spec_with(riff_chunk("junk", "ab")), d8);
    set32_at(past_end, 40, 1000);
    std::string riff_only("RIFF", 4);

    const std::vector<HeaderCase> cases = {
        {"not RIFF", with_tag(wav_bytes(spec_with(), d8), 0, "RIFX"), MSG1, 0, 0},
        {"not WAVE", with_tag(wav_bytes(spec_with(), d8), 8, "AVI "), MSG2, 0, 0},
        {"no fmt first", with_tag(wav_bytes(spec_with(), d8), 12, "LIST"), MSG2, 0, 0},
        {"48000 Hz", wav_bytes(rate48, d8), MSG3, 0, 0},
        {"22050 Hz", wav_bytes(rate22, d8), MSG3, 0, 0},
        {"8 bits", wav_bytes(bits8, d8), MSG4, 0, 0},
        {"24 bits", wav_bytes(bits24, d8), MSG4, 0, 0},
        {"no data chunk", no_data, MSG5, 0, 0},
        {"shorter than a header", riff_only, MSG2, 0, 0},
        {"stereo", wav_bytes(spec_with(), d8), nullptr, 8, 44},
        {"mono", wav_bytes(mono, d8), nullptr, 8, 44},
        // another chunk before the data: found by the 4-byte scan ...
        {"LIST, data at 4k", wav_bytes(spec_with(riff_chunk("LIST", "INFO")), d8), nullptr, 8, 56},
        // ... or, at 4k + 2, by walking the chunks
        {"LIST, data at 4k+2", wav_bytes(spec_with(riff_chunk("LIST", "INFOab")), d8), nullptr, 8, 58},
        {"ffmpeg LIST/INFO of 26", wav_bytes(spec_with(riff_chunk("LIST", std::string(26, 'i'))), d8), nullptr, 8,
         78},
        {"fmt of 18, data at 38", wav_bytes(fmt18, d8), nullptr, 8, 46},
        {"fmt of 18, data at 48", wav_bytes(fmt18_aligned, d8), nullptr, 8, 56},
        {"odd chunk and its pad", wav_bytes(odd_chunk, d8), nullptr, 8, 58},
        {"odd chunk without pad", unpadded, MSG5, 0, 0},
        {"LIST after the data", wav_bytes(spec_with("", riff_chunk("LIST", std::string(30, 'i'))), d8), nullptr, 8,
         44},
        {"chunk size 0xFFFFFFFF", huge_chunk, MSG5, 0, 0},
        {"chunk past the end", past_end, MSG5, 0, 0},
        // the scan takes a "data" tag wherever it stands at a multiple of 4
        {"tag inside a chunk", hidden_data_tag(12), nullptr, 4, 64},
        {"scan limit: last offset before it", with_scan_limit_64(hidden_data_tag(12)), nullptr, 4, 64},
        {"scan limit: tag read at the limit", with_scan_limit_64(hidden_data_tag(16)), MSG5, 0, 0},
    };

    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        data_size = -7;
        data_offset = -7;
        bool accepted = prepare(c.bytes);
        if (c.message) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(last_message(), c.message);
            ASSERT_EQ(headless::message_boxes().size(), 1u);
            EXPECT_EQ(headless::message_boxes()[0].caption, GAME_TITLE);
            EXPECT_EQ(headless::message_boxes()[0].flags, kit::MB_OK | kit::MB_ICONERROR);
            EXPECT_EQ(music_file, nullptr) << "a refused file is closed";
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(headless::message_boxes().empty()) << last_message();
            EXPECT_EQ(data_size, c.size);
            EXPECT_EQ(data_offset, c.offset);
            EXPECT_NE(music_file, nullptr);
        }
        if (music_file) std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(WavHeader, SizeFieldBeyondTheFileIsCutToWhatTheFileHolds) {
    const std::string d = samples_bytes(50);  // 100 bytes
    struct Case {
        const char* name;
        std::string before;
        std::uint32_t field;
        std::int32_t size;
    };
    const std::vector<Case> cases = {
        {"honest", "", 100, 100},
        {"less than the file holds", "", 60, 60},
        {"one more", "", 101, 100},
        {"2^31 (negative as int32)", "", 0x80000000u, 100},
        {"0xFFFFFFFF", "", 0xFFFFFFFFu, 100},
        {"found by the walk", riff_chunk("LIST", "INFOab"), 0xFFFFFFF0u, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec = spec_with(c.before);
        spec.data_size_field = c.field;
        ASSERT_TRUE(prepare(wav_bytes(spec, d)));
        EXPECT_EQ(data_size, c.size);
        EXPECT_LT(game.bar_levels.size(), 2000u);
        std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(WavHeader, SetsTheAnalysisStateAndSizesTheLevelValues) {
    struct Case {
        int samples;
        std::size_t entries;
    };
    // 1024 values for each of the blocks 0, 2, 4, ... of 45,056 samples, and
    // ten for the bars to read past the end.
    const std::vector<Case> cases = {
        {0, 10}, {1, 1034}, {45056, 1034}, {45057, 1034}, {90112, 1034}, {90113, 2058}, {135168, 2058},
        {180224, 2058}, {180225, 3082},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        game.bar_levels.assign(5000, 7);
        block_pos = 123;
        game.ene_count = 5;
        ASSERT_TRUE(prepare(wav_bytes(spec_with(), std::string(2 * c.samples, '\x01'))));
        EXPECT_EQ(data_size, 2 * c.samples);
        EXPECT_EQ(game.bar_levels.size(), c.entries);
        EXPECT_EQ(std::count(game.bar_levels.begin(), game.bar_levels.end(), 0),
                  static_cast<std::ptrdiff_t>(c.entries))
            << "no stale level values";
        EXPECT_EQ(block_pos, 0);
        EXPECT_EQ(game.ene_count, 10000);
        std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(WavHeader, TinyAndOddDataSizesAreAccepted) {
    for (int size : {0, 1, 7}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(prepare(wav_bytes(spec_with(), std::string(size, '\x02'))));
        EXPECT_EQ(data_size, size);
        EXPECT_EQ(game.bar_levels.size(), size < 2 ? 10u : 1034u);
        std::fclose(music_file);
        music_file = nullptr;
    }
}

TEST_F(WavHeader, AShortFileIsNotJudgedByTheHeaderOfTheFileBefore) {
    ASSERT_TRUE(prepare(wav_bytes(spec_with(), samples_bytes(8)), "good.wav"));
    std::fclose(music_file);
    music_file = nullptr;
    // "RIFF" and four more bytes: the rest of the header is not there.
    EXPECT_FALSE(prepare(std::string("RIFF\x10\0\0\0", 8), "short.wav"));
    EXPECT_EQ(last_message(), MSG2);
}

TEST_F(WavHeader, ScanPastTheEndEndsQuickly) {
    // No data chunk in a file of a few bytes: the scan limit of a PCM header
    // lies 16 MiB out, but the end of the file ends the search at once.
    std::string file = with_tag(wav_bytes(spec_with(), samples_bytes(4)), 36, "dat_");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(prepare(file));
    EXPECT_EQ(last_message(), MSG5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
