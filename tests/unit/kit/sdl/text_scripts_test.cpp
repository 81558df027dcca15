// Song names in every script drawn by the real text layer with the faces of
// this machine (scripts/deps.sh test installs faces for each): no character
// missing, Cyrillic at its own width, emoji in colour, the outline around
// every run, and each name rasterised once however often it is drawn.
// SONABEL_TEST_SHOTS names a folder for a picture of the names.
#include "sdl_fixture.h"

#include <cstdlib>

namespace {

const char* const NAMES[] = {
    "아이유 - 좋은 날.wav",         "周杰伦 - 晴天.wav",          "ปาล์มมี่ - ไม่เป็นไร.wav",
    "ضوء القمر.wav",               "Ёлка — Прованс.wav",         "Sigur Rós – Hoppípolla.wav",
    "🔥 Fire 🎵.wav",              "宇多田ヒカル - 花束を君に.wav",
};

int count(const std::vector<std::uint32_t>& f, int x1, int y1, int x2, int y2,
          const std::function<bool(int r, int g, int b)>& test, int* left = nullptr, int* right = nullptr) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const std::uint32_t p = f[static_cast<std::size_t>(y) * 640 + x];
            if (!test((p >> 16) & 255, (p >> 8) & 255, p & 255)) continue;
            ++n;
            if (left && (*left < 0 || x < *left)) *left = x;
            if (right && x > *right) *right = x;
        }
    return n;
}

using TextScriptsTest = SdlKitTest;

TEST_F(TextScriptsTest, EveryNameDrawsWithNoCharacterMissing) {
    for (const char* face : {"メイリオ", "HGS教科書体"}) {
        kit::set_font_face(face);
        kit::clear_screen();
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(NAMES[i]);
            const long before = kit::sdl_test::missing_glyphs();
            kit::draw_text(10, 10 + 56 * i, NAMES[i], kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 255));
            EXPECT_EQ(kit::sdl_test::missing_glyphs() - before, 0) << face;
        }
        if (const char* dir = std::getenv("SONABEL_TEST_SHOTS")) {
            const std::vector<std::uint32_t> f = frame();
            write_png(std::string(dir) + "/names-" + std::to_string(face[0] & 0xFF) + ".png", 640, 480,
                      [&](int x, int y) { return f[static_cast<std::size_t>(y) * 640 + x]; });
        }
    }
}

TEST_F(TextScriptsTest, CyrillicAtItsOwnWidthAndEmojiInColour) {
    kit::set_font_type(kit::FONT_NORMAL);
    kit::set_font_size(32);
    kit::draw_text(0, 0, "Прованс", kit::pack_color(255, 255, 255), 0);
    kit::draw_text(0, 100, "🔥", kit::pack_color(255, 255, 255), 0);
    const std::vector<std::uint32_t> f = frame();
    int left = -1, right = -1;
    ASSERT_GT(count(f, 0, 0, 640, 60, [](int r, int g, int b) { return r + g + b > 300; }, &left, &right), 100);
    // Seven letters: full-width they would take seven ems (224 pixels).
    EXPECT_LT(right - left + 1, 170);
    EXPECT_GT(right - left + 1, 90);
    // White text, yet the fire is orange and red.
    EXPECT_GT(count(f, 0, 90, 100, 150, [](int r, int g, int b) { return r > 150 && r - b > 80 && g < r; }), 40);
}

TEST_F(TextScriptsTest, EveryRunHasTheOutlineAndANameIsRasterisedOnce) {
    kit::set_font_size(32);
    const long before = kit::sdl_test::texts_rasterised();
    for (int frame_no = 0; frame_no < 5; ++frame_no) {
        kit::clear_screen();
        kit::draw_text(10, 10, "Mix ضوء 아이유 end", kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 255));
        kit::present();
    }
    EXPECT_EQ(kit::sdl_test::texts_rasterised() - before, 1);
    kit::draw_text(10, 10, "Mix ضوء 아이유 end", kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 255));
    const std::vector<std::uint32_t> f = frame();
    auto blue = [](int r, int g, int b) { return b > 150 && r < 60 && g < 60; };
    auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // Outline and letters in every stretch of the text, not only in the
    // game face's.
    int body_left = -1, body_right = -1;
    ASSERT_GT(count(f, 0, 0, 640, 60, white, &body_left, &body_right), 200);
    const int third = (body_right - body_left) / 3;
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        const int x1 = body_left + part * third, x2 = x1 + third;
        EXPECT_GT(count(f, x1, 0, x2, 60, blue), 40);
        EXPECT_GT(count(f, x1, 0, x2, 60, white), 40);
    }
    // The text starts at its place, its top where the game face's is.
    int edge_left = -1, edge_right = -1;
    count(f, 0, 0, 640, 60, blue, &edge_left, &edge_right);
    EXPECT_GE(edge_left, 8);
    EXPECT_LE(body_left, 16);
}

}  // namespace
