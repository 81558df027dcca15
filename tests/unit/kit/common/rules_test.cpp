// The rules every kit follows (kit/common): how drawing and sound values
// are held to their ranges, the colour packing, the dialogs' filter
// patterns, the wave output's formats and texts, and the file helpers.
#include "kit/common/dialog_rules.h"
#include "kit/common/draw_rules.h"
#include "kit/common/wave_rules.h"
#include "kit/kit.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rules = kit::rules;

// Holds the kit's value rules to tables of cases: each row pairs an input with the answer
// expected, and a trace names the row when a check fails. The tests of the rules call them
// directly and need no fixture, while the file helpers run on WorldTest, whose write_file makes
// the files they look at. The tests pass no state to each other.
TEST(KitRules, ValuesAreHeldToTheirRanges) {
    struct Case {
        int given, byte, size, thickness;
    };
    // The rows stand on both sides of each limit: 0 to 255 for bytes, 1 to 512 for sizes, 0 to 9
    // for thickness. 256 must give the byte 255, not the 0 that cutting it to eight bits would
    // give.
    const Case cases[] = {
        {-100, 0, 1, 0}, {-1, 0, 1, 0}, {0, 0, 1, 0}, {1, 1, 1, 1},     {9, 9, 9, 9},
        {10, 10, 10, 9}, {255, 255, 255, 9}, {256, 255, 256, 9}, {512, 255, 512, 9}, {513, 255, 512, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(rules::clamp_byte(c.given), c.byte);
        EXPECT_EQ(rules::volume(c.given), c.byte);
        EXPECT_EQ(rules::font_size(c.given), c.size);
        EXPECT_EQ(rules::font_thickness(c.given), c.thickness);
    }
    EXPECT_EQ(rules::blend_mode(kit::BLEND_ALPHA), kit::BLEND_ALPHA);
    EXPECT_EQ(rules::blend_mode(kit::BLEND_ADDITIVE), kit::BLEND_ADDITIVE);
    EXPECT_EQ(rules::blend_mode(kit::BLEND_NONE), kit::BLEND_NONE);
    // An unknown mode becomes BLEND_NONE whether it lies below or above the known ones; it is not
    // moved to the nearest.
    EXPECT_EQ(rules::blend_mode(-1), kit::BLEND_NONE);
    EXPECT_EQ(rules::blend_mode(99), kit::BLEND_NONE);
    // Either corner first; a line of no width or height shows nothing.
    EXPECT_TRUE(rules::has_area(10, 10, 0, 0));
    // Both corners have x = 10, so the height of 50 does not help; the next line does the same
    // with y = 7.
    EXPECT_FALSE(rules::has_area(10, 0, 10, 50));
    EXPECT_FALSE(rules::has_area(0, 7, 50, 7));
}

TEST(KitRules, ColoursPackAsRgbWithEachChannelHeld) {
    EXPECT_EQ(kit::pack_color(255, 0, 0), 0xFF0000u);
    EXPECT_EQ(kit::pack_color(0x12, 0x34, 0x56), 0x123456u);
    // Each channel is held before it is shifted: 300 gives FF, -5 gives 00, 128 gives 80. Unheld,
    // 300 would spill into the bits above red and -5 would set every higher bit.
    EXPECT_EQ(kit::pack_color(300, -5, 128), 0xFF0080u);
}

TEST(KitRules, FilterPatternsAreReadAsTheWindowsDialogReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::string> patterns;
    };
    // Text is split at semicolons, blanks around a piece go and empty pieces are dropped, while
    // blanks inside a name and the case of letters stay. Null counts as no pattern.
    const Case cases[] = {
        {"*.mp3", {"*.mp3"}},
        {"*.wav;*.wave", {"*.wav", "*.wave"}},
        {" *.mp3 ; ;*.MP3 ", {"*.mp3", "*.MP3"}},
        {"my song.*", {"my song.*"}},
        {";;", {}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(rules::filter_patterns(c.text), c.patterns);
    }
}

TEST(KitRules, OnlyFormatsAPcmDeviceTakesAreAccepted) {
    // The values are format tag, channels, rate, bytes per second, block size, bits and extra
    // size. Two channels of 16 bits make a block of 4 bytes, hence 44100 * 4 bytes per second.
    const kit::WaveFormat cd{1, 2, 44100, 44100 * 4, 4, 16, 0};
    EXPECT_TRUE(rules::pcm_format_ok(cd));
    struct Case {
        const char* what;
        kit::WaveFormat format;
        bool ok;
    };
    // Each refused row breaks the one thing it names and keeps the rest in step, so nothing else
    // explains the refusal. In the last, two channels of 16 bits need a block of 4, not 2.
    const Case cases[] = {
        {"mono 8-bit", {1, 1, 8000, 8000, 1, 8, 0}, true},
        {"8 channels of 32 bits at 384 kHz", {1, 8, 384000, 384000 * 32, 32, 32, 0}, true},
        {"not PCM", {3, 2, 44100, 44100 * 8, 8, 32, 0}, false},
        {"no channel", {1, 0, 44100, 0, 0, 16, 0}, false},
        {"nine channels", {1, 9, 44100, 44100 * 18, 18, 16, 0}, false},
        {"12 bits", {1, 2, 44100, 44100 * 3, 3, 12, 0}, false},
        {"no rate", {1, 2, 0, 0, 4, 16, 0}, false},
        {"above 384 kHz", {1, 2, 384001, 384001 * 4, 4, 16, 0}, false},
        {"a block of another size", {1, 2, 44100, 44100 * 4, 2, 16, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rules::pcm_format_ok(c.format), c.ok);
    }
}

TEST(KitRules, EveryWaveAnswerHasItsTextAndOthersNone) {
    char text[128];
    for (int code : {kit::WAVE_OK, kit::WAVE_INVALID_HANDLE, kit::WAVE_BAD_ERROR_NUMBER, kit::WAVE_INVALID_PARAM,
                     kit::WAVE_BAD_FORMAT, kit::WAVE_NO_MEMORY}) {
        SCOPED_TRACE(code);
        // The fill leaves no zero byte, so the end found below is one that the call wrote.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(rules::wave_error_text(code, text, sizeof text), kit::WAVE_OK);
        EXPECT_GT(std::strlen(text), 10u);
        EXPECT_LT(std::strlen(text), sizeof text);
    }
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(rules::wave_error_text(1234, text, sizeof text), kit::WAVE_BAD_ERROR_NUMBER);
    // An unknown code still empties the buffer, so the old contents are not taken for a message.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(rules::wave_error_text(kit::WAVE_OK, nullptr, 10), kit::WAVE_INVALID_PARAM);
    EXPECT_EQ(rules::wave_error_text(kit::WAVE_OK, text, 0), kit::WAVE_INVALID_PARAM);
    // A short buffer holds the start of the text, always ended.
    char short_text[8];
    std::memset(short_text, 'x', sizeof short_text);
    EXPECT_EQ(rules::wave_error_text(kit::WAVE_OK, short_text, sizeof short_text), kit::WAVE_OK);
    // Eight bytes hold seven characters and the ending zero.
    EXPECT_STREQ(short_text, "The com");
}

using KitFiles = WorldTest;

TEST_F(KitFiles, SizesAndNamesOfFiles) {
    write_file("five.wav", "12345");
    write_file("empty.wav", "");
    EXPECT_EQ(kit::file_size("five.wav"), 5);
    EXPECT_EQ(kit::file_size("empty.wav"), 0);
    // -1 tells a missing file from an empty one, which has size 0.
    EXPECT_EQ(kit::file_size("missing.wav"), -1);
    EXPECT_EQ(kit::file_size(nullptr), -1);

    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"song.mp3", "song.mp3"}, {"music/my song.mp3", "my song.mp3"}, {"/a/b/c.wav", "c.wav"},
        {"folder/", ""},          {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const char* name = kit::file_name_part(c.path);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name);
        // The name is the end of the path itself, not a copy.
        EXPECT_EQ(name, c.path + std::strlen(c.path) - std::strlen(c.name));
    }
    // Only a null path gives null; an empty path or one ending in a slash gives an empty name.
    EXPECT_EQ(kit::file_name_part(nullptr), nullptr);
}
