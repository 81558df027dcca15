// The music analysis: samples, both passes, level values, chart, progress
// screen and the music sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/blocks.h"
#include "analysis/analysis.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/wav_writer.h"
#include "support/world.h"

// The chart-growth death test needs a failing realloc to come back as null
// under AddressSanitizer too, as it does from the C library.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

constexpr int BLOCK = BLOCK_SAMPLES;

// The word as it must stand in the file for the analysis to see v: the
// analysis brings the low byte up and the high byte down.
std::int16_t file_word(int v) {
    // only these values can come out of the transform
    EXPECT_TRUE((v & 0xFF) < 0x80 || (v >= -128 && v < 0)) << v;
    auto u = static_cast<std::uint16_t>(v);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

// A tone at bin 512 (a quarter of the sample rate, where the bin weight is
// 1.0): the analysis sees a*256, 0, -b*256, 0, ... in each block. Its
// weighted magnitude at bin 512 is (a + b) * UNIT and every other bin of
// the lower half is 0 (bin 0 gets (a - b) * UNIT * 0.08).
constexpr double UNIT = 512.0 * 256.0 / 32767.0;  // 4.000122

std::vector<std::int16_t> tone(const std::vector<std::pair<int, int>>& blocks, int n = -1) {
    if (n < 0) n = static_cast<int>(blocks.size()) * BLOCK;
    std::vector<std::int16_t> out(n);
    for (int i = 0; i < n; ++i) {
        auto [a, b] = blocks[std::min<std::size_t>(i / BLOCK, blocks.size() - 1)];
        int v = i % 4 == 0 ? a * 256 : i % 4 == 2 ? -b * 256 : 0;
        out[i] = file_word(v);
    }
    return out;
}

const char* progress_of(const headless::Frame& f) {
    auto texts = headless::texts(f);
    return texts.size() == 2 ? texts[1]->text.c_str() : "";
}

class AnalysisTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
        for (int i = 0; i < 6; ++i) game.bullet_images[i] = 101 + i;
    }

    // The player chose this WAV file, written into the current folder.
    void choose_wav(const std::string& bytes) {
        write_file(dir / "song.wav", bytes);
        chosen_path_buffer = (dir / "song.wav").string();
        chosen_path = chosen_path_buffer.c_str();
    }

    bool analyze() { return analyze_music(); }

    // The steps of analyze_music after its preparation.
    void analyze_prepared() {
        count_samples();
        find_peak_level();
        analyze_blocks();
        finish_analysis();
    }

    bool analyze(const std::vector<std::int16_t>& words) {
        choose_wav(wav_bytes(words));
        return analyze();
    }

    // The returned state every successful analysis leaves behind.
    void expect_finished() {
        EXPECT_EQ(game.bar_position, 0);
        EXPECT_EQ(music_file, nullptr);
        headless::Sound* music = headless::sound(game.music_sound);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->path, chosen_path_buffer);
        EXPECT_EQ(music->buffers, 3);
        EXPECT_EQ(music->volume, 100);
        EXPECT_EQ(music->play_count, 0);
    }
};

TEST_F(AnalysisTest, NothingChosenLeavesEverythingAlone) {
    Bullet* block = game.ene;
    game.ene_count = 10000;
    EXPECT_FALSE(analyze_music());
    EXPECT_EQ(game.ene, block);
    EXPECT_EQ(game.ene_count, 10000);
    EXPECT_EQ(game.music_sound, -1);
    EXPECT_TRUE(headless::sound_handles().empty());
    EXPECT_EQ(headless::frame_number(), 0);
}

// data_size 0 or 1: no sample, so no frame, nothing drawn, an empty chart,
// but the music still loads.
TEST_F(AnalysisTest, EmptyDataChunk) {
    for (std::string data : {std::string(), std::string(1, '\x7f')}) {
        SCOPED_TRACE(data.size());
        reset_world();
        SetUp();
        choose_wav(wav_bytes(WavSpec{}, data));
        EXPECT_TRUE(analyze());
        EXPECT_EQ(game.ene_count, 0);
        EXPECT_EQ(game.bar_count, 0);
        EXPECT_EQ(headless::frame_number(), 0);
        EXPECT_EQ(headless::current_frame().clears, 0);
        EXPECT_TRUE(headless::current_frame().ops.empty());
        expect_finished();
    }
}

// Exactly one block: one frame of progress, the level values of its first
// 2,048 samples, no sweep.
TEST_F(AnalysisTest, OneWholeBlock) {
    ASSERT_TRUE(analyze(tone({{3, 3}})));  // 24.0007 at bin 512
    EXPECT_NEAR(peak_level, 6 * UNIT, 1e-9);
    ASSERT_EQ(game.bar_count, 1024);
    for (int b = 0; b < 1024; ++b) ASSERT_EQ(game.bar_levels[b], b == 512 ? 8 : 0) << b;
    // the block is at the music's peak: formation A, at chart time 0
    ASSERT_EQ(game.ene_count, 4);
    EXPECT_EQ(game.ene[0].y, 170.0f);
    EXPECT_EQ(game.ene[0].time, 0.0f);

    ASSERT_EQ(headless::frames().size(), 1u);
    const headless::Frame& f = headless::frames()[0];
    EXPECT_EQ(f.clears, 1);
    auto texts = headless::texts(f);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "解析中");
    EXPECT_EQ(texts[0]->x1, 280);
    EXPECT_EQ(texts[0]->y1, 180);
    EXPECT_EQ(texts[1]->text, "100.00%");
    EXPECT_EQ(texts[1]->x1, 280);
    EXPECT_EQ(texts[1]->y1, 220);
    for (auto* t : texts) {
        EXPECT_EQ(t->color, 0xFFFFFFu);
        EXPECT_EQ(t->edge, 0u);
    }
    expect_finished();
}

// Fewer than 2,048 samples: the frame is the music followed by zeros, so
// the tone of 1,000 samples weighs 500/1024 of a whole frame.
TEST_F(AnalysisTest, MusicShorterThanOneFrame) {
    ASSERT_TRUE(analyze(tone({{8, 8}}, 1000)));
    double m = 500.0 * 2048 / 32767;  // 31.25
    EXPECT_NEAR(peak_level, m, 1e-9);
    ASSERT_EQ(game.bar_count, 1024);
    EXPECT_EQ(game.bar_levels[512], 10);
    EXPECT_EQ(game.ene_count, 4);
    ASSERT_EQ(headless::frames().size(), 1u);
    EXPECT_STREQ(progress_of(headless::frames()[0]), "100.00%");
    expect_finished();
}

// The percentage comes from the position clamped to the music's end.
TEST_F(AnalysisTest, ProgressPerBlock) {
    struct Case {
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {1, {"100.00%"}},
        {45056, {"100.00%"}},
        {45100, {"99.90%", "100.00%"}},
        {100000, {"45.06%", "90.11%", "100.00%"}},
        {180224, {"25.00%", "50.00%", "75.00%", "100.00%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        reset_world();
        SetUp();
        ASSERT_TRUE(analyze(std::vector<std::int16_t>(c.n, 0)));
        ASSERT_EQ(headless::frames().size(), c.lines.size());
        EXPECT_EQ(headless::pump_count(), static_cast<int>(c.lines.size()));  // pass 1 does not pump
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(headless::frames()[i].clears, 1);
            // a progress frame, which never waits for the display
            EXPECT_TRUE(headless::frames()[i].progress);
            EXPECT_STREQ(progress_of(headless::frames()[i]), c.lines[i].c_str());
        }
    }
}

// Silence: nothing above 10, so no formation and no sweep; the level values
// of blocks 0 and 2 are all zero.
TEST_F(AnalysisTest, SilenceMakesAnEmptyChart) {
    ASSERT_TRUE(analyze(std::vector<std::int16_t>(4 * BLOCK, 0)));
    EXPECT_EQ(peak_level, 0.0);
    EXPECT_EQ(game.ene_count, 0);
    ASSERT_EQ(game.bar_count, 2048);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(game.bar_levels[i], 0);
    EXPECT_EQ(headless::frames().size(), 4u);
    expect_finished();
}

// Four blocks: level values from blocks 0 and 2, and block 3 is the first
// sweep mark. It fires when blocks 0 and 2 were not silent and no block
// since the last mark added the scissors (E).
TEST_F(AnalysisTest, FirstSweepMarkAtBlockThree) {
    const int p = 4 * BLOCK;
    const float sweep_start = static_cast<float>(p - 85702) / 44100.0f;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocks;  // tone per block
        int records;
        bool sweep;
    } cases[] = {
        {"all loud", {{6, 6}, {6, 6}, {6, 6}, {6, 6}}, 4 * 4 + 16, true},
        {"levels silent", {{0, 0}, {6, 6}, {0, 0}, {6, 6}}, 2 * 4, false},
        {"block 2 quiet but not silent", {{0, 0}, {6, 6}, {1, 0}, {6, 6}}, 2 * 4 + 16, true},
        {"scissors in block 1", {{6, 6}, {3, 2}, {6, 6}, {6, 6}}, 3 * 4 + 16, false},
        {"scissors in block 3", {{6, 6}, {6, 6}, {6, 6}, {3, 2}}, 3 * 4 + 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_world();
        SetUp();
        ASSERT_TRUE(analyze(tone(c.blocks)));
        EXPECT_EQ(game.bar_count, 2048);
        ASSERT_EQ(game.ene_count, c.records);
        const Bullet& last16 = game.ene[c.records - 16];
        bool swept = c.records >= 16 && last16.kind == 3 && last16.time == sweep_start &&
                     game.ene[c.records - 1].time == static_cast<float>(p - 19552) / 44100.0f;
        EXPECT_EQ(swept, c.sweep);
        expect_finished();
    }
}

// Block j's formation is timed from its own start, 45,056 * j samples; the
// sweep of block 3 follows block 3's own formation.
TEST_F(AnalysisTest, BlockFormationsInBlockOrder) {
    ASSERT_TRUE(analyze(tone({{6, 6}, {5, 4}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {2, 2}}, 7 * BLOCK - 100)));
    // peak 12 units: then 9 units is B, 8 C, 7 D, 6 and 5 E, 4 nothing
    struct Part {
        int kind, count, first_index;
    } parts[] = {
        {1, 4, 0},                         // block 0: A
        {1, 4, BLOCK},                     // block 1: B
        {5, 8, 2 * BLOCK + 4410},          // block 2: C
        {2, 4, 3 * BLOCK},                 // block 3: D
        {3, 16, 4 * BLOCK - 85702},        // block 3's sweep: F
        {3, 16, 4 * BLOCK + 4410},         // block 4: E
        {3, 16, 5 * BLOCK + 4410},         // block 5: E
    };
    int at = 0;
    for (const Part& part : parts) {
        SCOPED_TRACE(at);
        ASSERT_LE(at + part.count, game.ene_count);
        EXPECT_EQ(game.ene[at].kind, part.kind);
        EXPECT_EQ(game.ene[at].time, static_cast<float>(part.first_index) / 44100.0f);
        at += part.count;
    }
    EXPECT_EQ(game.ene_count, at);  // block 6 (4 units) adds nothing
}

// Pass 1 looks at frames every 4,096 samples and pass 2 at each block's
// first 2,048: a loud burst elsewhere counts for neither.
TEST_F(AnalysisTest, FramesSitWhereThePassesLook) {
    std::vector<std::int16_t> words = tone({{1, 1}}, BLOCK);  // 8.0 everywhere
    std::vector<std::int16_t> loud = tone({{6, 6}}, BLOCK);   // 48.0
    for (int i = 2048; i < 4096; ++i) words[i] = loud[i];     // between pass-1 frames
    for (int i = 2048; i < BLOCK; i += 8192)
        for (int k = 0; k < 2048; ++k) words[i + k] = loud[i + k];
    ASSERT_TRUE(analyze(words));
    EXPECT_NEAR(peak_level, 2 * UNIT, 1e-9);
    EXPECT_EQ(game.bar_levels[512], 2);
    EXPECT_EQ(game.ene_count, 0);  // 8.0 is not above 10
}

TEST_F(AnalysisTest, PeakLevelCappedAtSixty) {
    ASSERT_TRUE(analyze(tone({{60, 60}})));  // 480 at bin 512
    EXPECT_EQ(peak_level, 60.0);
    EXPECT_EQ(game.bar_levels[512], 12);
    EXPECT_EQ(game.ene_count, 4);  // far above the peak: A
}

TEST(LevelValue, ClampedAtTwelve) {
    struct Case {
        double m;
        int level;
    } cases[] = {{0.0, 0}, {2.99, 0}, {3.0, 1}, {35.9, 11}, {36.0, 12}, {45.0, 12}, {2048.0, 12}};
    for (const Case& c : cases) EXPECT_EQ(level_value(c.m), c.level) << c.m;
}

TEST(WordTransform, SwapsBytesAndSignExtendsTheHighByte) {
    struct Case {
        std::uint16_t word;  // low byte = the file's first byte
        std::int16_t seen;
    } cases[] = {
        {0x1234, 0x3412},
        {0x007F, 0x7F00},
        {0x0080, -32768},  // low 0x80, high 0: 0x8000
        {0x7F00, 0x007F},
        {0x80FF, -128},    // high 0x80 or more: 0xFF00 | high, whatever the low byte
        {0x8000, -128},
        {0xFF34, -1},
        {0xC012, static_cast<std::int16_t>(0xFFC0)},
        {0x0000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transform_word(static_cast<std::int16_t>(c.word)), c.seen) << std::hex << c.word;
}

// The samples come from where the data chunk starts, for data_size bytes;
// chunks around it are not music.
TEST_F(AnalysisTest, SamplesReadFromTheDataChunk) {
    std::string data = pcm_bytes({0x1234, static_cast<std::int16_t>(0x80FF), 0x0080, 0x0102});
    WavSpec spec;
    spec.chunks_before_data = riff_chunk("LIST", std::string(26, 'L'));
    spec.chunks_after_data = riff_chunk("junk", std::string(10, 'J'));
    choose_wav(wav_bytes(spec, data));
    ASSERT_TRUE(prepare_music_file());
    count_samples();
    EXPECT_EQ(sample_count, 4);
    std::vector<std::int16_t> words(4);
    read_samples(0, words.data(), 4);
    EXPECT_EQ(words, (std::vector<std::int16_t>{0x3412, -128, -32768, 0x0201}));
    // from the middle, as a frame of either pass reads them
    read_samples(2, words.data(), 2);
    EXPECT_EQ(words[0], -32768);
    EXPECT_EQ(words[1], 0x0201);
}

// A read that runs past the data chunk's n samples gets silence there, not
// the bytes of the chunk after it, whoever asks.
TEST_F(AnalysisTest, SamplesPastTheDataChunkAreZero) {
    WavSpec spec;
    spec.chunks_after_data = riff_chunk("junk", std::string(64, 'J'));
    choose_wav(wav_bytes(spec, pcm_bytes({0x1234, 0x0102, 0x0304})));
    ASSERT_TRUE(prepare_music_file());
    count_samples();
    ASSERT_EQ(sample_count, 3);
    std::vector<std::int16_t> words(8, 7);
    read_samples(1, words.data(), 8);
    EXPECT_EQ(words, (std::vector<std::int16_t>{0x0201, 0x0403, 0, 0, 0, 0, 0, 0}));
    std::fill(words.begin(), words.end(), 7);
    read_samples(3, words.data(), 4);
    EXPECT_EQ(words, (std::vector<std::int16_t>{0, 0, 0, 0, 7, 7, 7, 7}));
}

// A file that delivers fewer bytes than data_size: the rest is silence.
TEST_F(AnalysisTest, MissingSamplesAreZero) {
    choose_wav(wav_bytes(WavSpec{}, pcm_bytes({0x1234, 0x0102})));
    music_file = std::fopen(chosen_path, "rb");
    ASSERT_NE(music_file, nullptr);
    data_offset = 44;
    data_size = 4000;
    count_samples();
    ASSERT_EQ(sample_count, 2000);
    std::vector<std::int16_t> words(2000, 7);
    read_samples(0, words.data(), 2000);
    EXPECT_EQ(words[0], 0x3412);
    EXPECT_EQ(words[1], 0x0201);
    for (int i = 2; i < 2000; ++i) ASSERT_EQ(words[i], 0) << i;
    // a frame wholly past what the file holds is silence too
    std::fill(words.begin(), words.end(), 7);
    read_samples(1000, words.data(), 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(words[i], 0) << i;
}

// The process's resident size or its high-water mark, in KiB (-1 unknown).
long resident_kib(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    const std::size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0) kib = std::atol(line + len);
    std::fclose(f);
    return kib;
}

// A long song is read where the passes look, never held whole: analysing a
// minute of music (10.6 MB of samples) grows the process by far less than
// the song. Holding the samples would grow it by the whole song.
TEST_F(AnalysisTest, ALongSongIsNotHeldInMemory) {
    const int n = 60 * 44100 * 2;
    {
        std::vector<std::int16_t> words(n);
        for (int i = 0; i < n; ++i) words[i] = static_cast<std::int16_t>((i * 7919L) % 20000 - 10000);
        choose_wav(wav_bytes(words));
    }
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) GTEST_SKIP() << "no /proc/self/clear_refs to reset the high-water mark";
    const long before = resident_kib("VmRSS:");
    std::fputs("5", clear);
    std::fclose(clear);
    ASSERT_TRUE(analyze());
    const long peak = resident_kib("VmHWM:");
    ASSERT_GT(before, 0);
    ASSERT_GE(peak, before);
    EXPECT_EQ(data_size, 2 * n);
    EXPECT_LT((peak - before) * 1024L, data_size / 4) << "grew by " << peak - before << " KiB for a song of "
                                                     << data_size / 1024 << " KiB";
    expect_finished();
}

// Closing the window, or a screen that cannot be cleared, ends pass 2 at
// once; the chart holds what was made so far and the music still loads.
TEST_F(AnalysisTest, StoppedDuringTheBlocks) {
    struct Case {
        const char* name;
        void (*stop)();
        int frames, records, levels;
    } cases[] = {
        {"window closed", [] { headless::close_window_at_frame(2); }, 2, 8, 1024},
        {"clear fails", [] { headless::fail_clear_at_frame(1); }, 1, 4, 1024},
        {"closed at once", [] { headless::close_window_at_frame(0); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_world();
        SetUp();
        c.stop();
        EXPECT_TRUE(analyze(tone({{6, 6}, {6, 6}, {6, 6}, {6, 6}})));
        EXPECT_EQ(headless::frame_number(), c.frames);
        EXPECT_EQ(game.ene_count, c.records);
        EXPECT_EQ(game.bar_count, c.levels);
        expect_finished();
    }
}

// The previous choice's music is released when the new one loads.
TEST_F(AnalysisTest, NewMusicReplacesThePrevious) {
    int old = kit::load_sound("old.mp3", 3);
    game.music_sound = old;
    ASSERT_TRUE(analyze(tone({{1, 1}})));
    ASSERT_NE(headless::sound(old), nullptr);
    EXPECT_TRUE(headless::sound(old)->deleted);
    EXPECT_NE(game.music_sound, old);
    expect_finished();
}

// A chart block with room for a single record grows by 40 records whenever
// fewer than 40 are free, and ends with the same records as a roomy one.
TEST_F(AnalysisTest, ChartGrowsKeepingItsRecords) {
    std::vector<std::pair<int, int>> blocks(16, {6, 6});
    blocks[5] = {3, 2};  // one scissors
    std::vector<std::int16_t> words = tone(blocks);

    ASSERT_TRUE(analyze(words));
    std::vector<Bullet> roomy(game.ene, game.ene + game.ene_count);
    ASSERT_EQ(roomy.size(), 15 * 4 + 16 + 3 * 16u);  // the sweep of block 7 is off

    reset_world();
    SetUp();
    choose_wav(wav_bytes(words));
    ASSERT_TRUE(prepare_music_file());
    std::free(game.ene);
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet)));
    game.ene_count = 1;
    analyze_prepared();
    ASSERT_EQ(game.ene_count, static_cast<int>(roomy.size()));
    for (std::size_t i = 0; i < roomy.size(); ++i)
        ASSERT_EQ(std::memcmp(&game.ene[i], &roomy[i], sizeof(Bullet)), 0) << i;
}

TEST_F(AnalysisTest, GrowChartAddsFortyRecords) {
    game.ene_count = 10000;
    for (int i = 0; i < 10000; ++i) game.ene[i].time = static_cast<float>(i);
    grow_chart();
    EXPECT_EQ(game.ene_count, 10040);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(game.ene[i].time, static_cast<float>(i));
    game.ene[10039].time = 1.0f;  // the new room is there
}

TEST_F(AnalysisTest, ChartThatCannotGrowEndsTheProgram) {
    game.ene_count = INT_MAX - 40;  // asks for some 170 GB
    EXPECT_EXIT(grow_chart(), ::testing::ExitedWithCode(1), "eneのメモリが確保できません");
}

}  // namespace

namespace {

// An MP3 choice is analysed from its converted WAV file, but the music that
// plays is the MP3 itself.
TEST_F(AnalysisTest, ChosenMp3PlaysItselfNotTheConvertedWav) {
    Mp3Spec spec;
    spec.seconds_x10 = 30;
    write_file(dir / "tune.mp3", mp3_bytes(spec));
    chosen_path_buffer = (dir / "tune.mp3").string();
    chosen_path = chosen_path_buffer.c_str();
    ASSERT_TRUE(analyze_music());
    EXPECT_TRUE(game.wav_is_temporary);
    EXPECT_FALSE(game.wav_path.empty());
    // three seconds of stereo are 264,600 values: six blocks
    EXPECT_EQ(headless::frames().size(), 6u);
    EXPECT_EQ(game.bar_count, 3 * 1024);
    expect_finished();
}

}  // namespace

namespace {

// The demo song that ships with the game becomes a chart with more than one
// formation in it.
TEST_F(AnalysisTest, DemoSongBecomesAVariedChart) {
    const char* run_dir = std::getenv("SONABEL_RUN_DIR");
    std::filesystem::path song = run_dir ? std::filesystem::path(run_dir) / "songs" / "demo_song.wav" : "";
    if (!run_dir || !std::filesystem::exists(song)) GTEST_SKIP() << "no demo song at " << song;
    chosen_path_buffer = song.string();
    chosen_path = chosen_path_buffer.c_str();
    ASSERT_TRUE(analyze_music());
    EXPECT_FALSE(game.wav_is_temporary);
    ASSERT_GT(game.ene_count, 0);
    // formations told apart by a record only they make
    std::set<char> formations;
    for (int i = 0; i < game.ene_count; ++i) {
        const Bullet& b = game.ene[i];
        if (b.initial_kind == 1 && b.initial_y == 170.0f) formations.insert('A');
        if (b.initial_kind == 4) formations.insert('B');
        if (b.initial_kind == 5) formations.insert('C');
        if (b.initial_kind == 2 && b.initial_angle == static_cast<float>(170 * std::numbers::pi / 180)) formations.insert('D');
        if (b.initial_kind == 3) formations.insert('E');  // or the sweep
    }
    EXPECT_GE(formations.size(), 2u) << std::string(formations.begin(), formations.end());
    EXPECT_GT(game.bar_count, 0);
    EXPECT_TRUE(std::any_of(game.bar_levels.begin(), game.bar_levels.begin() + game.bar_count,
                            [](int v) { return v > 0; }));
    expect_finished();
}

}  // namespace
