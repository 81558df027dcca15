// Text read back from the back buffer: Japanese glyphs from the substituted
// faces, the edge, brightness, sizes and thickness, and the text cache.
#include "sdl_fixture.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace {

// Draws text through the kit, reads the frame back as rows of 640 pixels and judges it by the
// pixels that pass a colour test: how many there are and the box they fill. Two tests look
// elsewhere: one asks which font file stands in for a face, the other reads the text cache's
// counters. Font type, size, thickness and brightness stay set from one draw to the next, so the
// order of setters and draws within a test matters. Texts compared in one frame are drawn far
// enough apart to be measured in separate rectangles.
struct Ink {
    int count = 0;
    // The start values lie outside the frame, so the first hit replaces all four. With no hit,
    // right - left + 1 is -9999, which fails a lower bound on width.
    int left = 9999, right = -1, top = 9999, bottom = -1;
};

// Pixels of the frame within a rectangle that pass a test.
Ink ink(const std::vector<std::uint32_t>& f, int x1, int y1, int x2, int y2,
        const std::function<bool(int r, int g, int b)>& test) {
    Ink k;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            // The far edges x2 and y2 are exclusive, and the rectangle must lie inside the frame
            // because nothing clips it here.
            std::uint32_t p = f[static_cast<size_t>(y) * 640 + x];
            if (!test((p >> 16) & 255, (p >> 8) & 255, p & 255)) continue;
            ++k.count;
            k.left = std::min(k.left, x);
            k.right = std::max(k.right, x);
            k.top = std::min(k.top, y);
            k.bottom = std::max(k.bottom, y);
        }
    return k;
}

// Drops the faintest antialiased pixels: (20, 20, 20) sums to 60 and is not lit, (21, 21, 21) is.
bool lit(int r, int g, int b) { return r + g + b > 60; }

std::string lower(std::string s) {
    // UTF-8 bytes may be negative as char, and tolower is undefined for those, hence the cast to
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether fontconfig knows a Japanese mincho face on this machine.
bool mincho_installed() {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    bool found = false;
    // A null set skips the loop, so a failed listing counts as no mincho.
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcChar8* name = nullptr;
        // A font can carry several family names, so j walks them until there is no match. The
        // strings belong to the set and must be read before it is destroyed.
        for (int j = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, j, &name) == FcResultMatch; ++j)
            if (lower(reinterpret_cast<const char*>(name)).find("mincho") != std::string::npos) found = true;
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return found;
}

using TextTest = SdlKitTest;

TEST_F(TextTest, GameFacesGetJapaneseFontsOfTheirKind) {
    for (const char* face : {"メイリオ", "HGS教科書体"}) {
        SCOPED_TRACE(face);
        for (int thickness : {6, 8}) {
            std::string file = kit::sdl_test::font_file(face, thickness);
            ASSERT_FALSE(file.empty());
            for (char32_t ch : {U'ソ', U'ナ', U'ベ', U'ル', U'解', U'析', U'中', U'音', U'量', U'漢'})
                EXPECT_TRUE(kit::sdl_test::font_has_glyph(face, thickness, ch)) << static_cast<unsigned>(ch);
        }
    }
    // The game's title face is a gothic; the intro's textbook face is best
    // replaced by a mincho where one is installed.
    EXPECT_EQ(lower(kit::sdl_test::font_file("メイリオ", 6)).find("mincho"), std::string::npos);
    // Without an installed mincho the textbook face may get any Japanese font, so nothing is asked
    // of its kind.
    if (mincho_installed()) {
        EXPECT_NE(lower(kit::sdl_test::font_file("HGS教科書体", 6)).find("mincho"), std::string::npos)
            << kit::sdl_test::font_file("HGS教科書体", 6);
    }
}

TEST_F(TextTest, DifferentKanjiDrawDifferentGlyphs) {
    kit::set_font_type(kit::FONT_NORMAL);
    kit::set_font_size(40);
    kit::draw_text(0, 0, "音", kit::pack_color(255, 255, 255), 0);
    kit::draw_text(100, 0, "楽", kit::pack_color(255, 255, 255), 0);
    kit::draw_text(200, 0, "音", kit::pack_color(255, 255, 255), 0);
    auto f = frame();
    int differ = 0, same_as_itself = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            bool a = lit(rgb_of(f[y * 640 + x]).r, rgb_of(f[y * 640 + x]).g, rgb_of(f[y * 640 + x]).b);
            bool b = lit(rgb_of(f[y * 640 + x + 100]).r, rgb_of(f[y * 640 + x + 100]).g,
                         rgb_of(f[y * 640 + x + 100]).b);
            bool c = lit(rgb_of(f[y * 640 + x + 200]).r, rgb_of(f[y * 640 + x + 200]).g,
                         rgb_of(f[y * 640 + x + 200]).b);
            inked += a;
            differ += a != b;
            // Despite the name, this counts pixels where the two drawings of the same kanji
            // differ, so 0 means they are identical.
            same_as_itself += a != c;
        }
    // Without this, an empty frame would pass the check for identical drawings.
    EXPECT_GT(inked, 150);
    EXPECT_GT(differ, 150);  // a missing-glyph box would look the same for both
    EXPECT_EQ(same_as_itself, 0);
}

TEST_F(TextTest, EdgeSurroundsTheLettersInTheEdgeColour) {
    kit::set_font_size(32);
    kit::draw_text(50, 50, "ソナベル", kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 255));
    kit::set_font_type(kit::FONT_NORMAL);
    kit::draw_text(50, 150, "ソナベル", kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 255));
    auto f = frame();
    auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // Blended pixels pass neither test: (128, 128, 255) is too red for blue and too dark for
    // white.
    auto blue = [](int r, int g, int b) { return b > 150 && r < 60 && g < 60; };
    Ink body = ink(f, 0, 0, 640, 120, white);
    Ink edge = ink(f, 0, 0, 640, 120, blue);
    // Stops here when a colour is absent, since the bounds compared below would still be the start
    // values.
    ASSERT_GT(body.count, 100);
    ASSERT_GT(edge.count, 100);
    // The edge reaches beyond the letters on every side...
    EXPECT_LT(edge.left, body.left);
    EXPECT_GT(edge.right, body.right);
    EXPECT_LT(edge.top, body.top);
    EXPECT_GT(edge.bottom, body.bottom);
    // ...by a pixel or two, and the text starts at its position.
    EXPECT_GE(edge.left, 48);
    EXPECT_GE(edge.top, 48);
    EXPECT_LE(body.left, 56);
    // Without an edge type no edge colour appears.
    EXPECT_EQ(ink(f, 0, 120, 640, 240, blue).count, 0);
    // Shows the second text was really drawn, so the missing blue is not just an empty area.
    EXPECT_GT(ink(f, 0, 120, 640, 240, white).count, 100);
}

TEST_F(TextTest, BrightnessTintsText) {
    kit::set_font_type(kit::FONT_NORMAL);
    kit::set_font_size(40);
    kit::set_brightness(255, 200, 200);
    // Solid squares give fully covered pixels, where the tint shows at full strength.
    kit::draw_text(0, 0, "■■", kit::pack_color(255, 255, 255), 0);
    auto f = frame();
    int brightest = 0;
    Rgb at{0, 0, 0};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            Rgb p = rgb_of(f[y * 640 + x]);
            if (p.r > brightest) {
                brightest = p.r;
                at = p;
            }
            // Antialiased pixels must keep the tint's proportions too: red 128 allows green up to
            // 100 + 2, the 2 being room for rounding.
            ASSERT_LE(p.g, p.r * 200 / 255 + 2);
        }
    EXPECT_RGB_NEAR(at, 255, 200, 200, 2);
}

TEST_F(TextTest, SizeIsTheEmHeightAndThicknessEmboldens) {
    kit::set_font_type(kit::FONT_NORMAL);
    kit::set_font_size(20);
    kit::draw_text(0, 0, "漢漢漢漢", kit::pack_color(255, 255, 255), 0);
    kit::set_font_size(40);
    kit::draw_text(0, 100, "漢漢漢漢", kit::pack_color(255, 255, 255), 0);
    kit::set_font_thickness(8);
    kit::draw_text(0, 200, "漢漢漢漢", kit::pack_color(255, 255, 255), 0);
    kit::set_font_size(0);  // draws at size 1, without harm
    kit::draw_text(0, 300, "漢漢漢漢", kit::pack_color(255, 255, 255), 0);
    auto f = frame();
    Ink small = ink(f, 0, 0, 640, 60, lit);
    Ink large = ink(f, 0, 100, 640, 160, lit);
    Ink bold = ink(f, 0, 200, 640, 260, lit);
    int small_width = small.right - small.left + 1;
    int large_width = large.right - large.left + 1;
    // Four full-width characters: four ems, a little less ink.
    EXPECT_GE(small_width, 68);
    // Four ems at size 20 are 80 pixels, and at size 40 they are 160; the ranges allow for side
    // gaps and a little overhang.
    EXPECT_LE(small_width, 82);
    EXPECT_GE(large_width, 140);
    EXPECT_LE(large_width, 162);
    EXPECT_LE(small.bottom - small.top + 1, 21);
    // Bold needs over a tenth more ink: with 1000 pixels in the plain text, more than 1100.
    EXPECT_GT(bold.count, large.count * 11 / 10);
}

TEST_F(TextTest, UnchangedTextIsRasterisedOnce) {
    // The counter is a running total, so the test compares differences from here.
    long before = kit::sdl_test::texts_rasterised();
    for (int frame_no = 0; frame_no < 10; ++frame_no) {
        kit::clear_screen();
        kit::draw_text(10, 10, "Push Enter", kit::pack_color(255, 255, 255), 0);
        kit::draw_text(10, 40, "効果音音量=50", kit::pack_color(150, 255, 150), 0);
        kit::present();
    }
    // Twenty draws of two distinct texts: only the first frame rasterises.
    EXPECT_EQ(kit::sdl_test::texts_rasterised() - before, 2);
    // Another colour, size or face is another picture.
    kit::draw_text(10, 10, "Push Enter", kit::pack_color(250, 250, 250), 0);
    kit::set_font_size(20);
    kit::draw_text(10, 10, "Push Enter", kit::pack_color(250, 250, 250), 0);
    kit::set_font_face("HGS教科書体");
    kit::draw_text(10, 10, "Push Enter", kit::pack_color(250, 250, 250), 0);
    // The 2 from the loop, plus one each for the new colour, the new size and the new face.
    EXPECT_EQ(kit::sdl_test::texts_rasterised() - before, 5);
    // The cache keeps a bounded number of texts.
    for (int i = 0; i < 400; ++i) kit::draw_text(10, 10, std::to_string(i).c_str(), kit::pack_color(255, 255, 255), 0);
    EXPECT_LE(kit::sdl_test::text_cache_size(), 256);
    // Going over the limit must not empty the cache wholesale: starting empty and cleared at 256,
    // it would hold only 149 of this test's 405 texts.
    EXPECT_GE(kit::sdl_test::text_cache_size(), 200);
}

}  // namespace
