// Drawing read back from the back buffer: brightness, the three blend modes,
// transparency, stretching into exact rectangles, and handles.
#include "sdl_fixture.h"

#include <filesystem>

namespace {

// Alpha sits in the top byte, so OR-ing this with a 24-bit colour such as 0x123456 gives the
// opaque pixel 0xFF123456.
constexpr std::uint32_t OPAQUE = 0xFF000000u;

// Each component must lie in 0 to 255, since a larger one would spill into the channel above it.
// The casts come before the shifts so that 255 << 24 is done unsigned and not in a signed int.
// argb(128, 255, 255, 255) gives 0x80FFFFFF.
std::uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

class DrawTest : public SdlKitTest {
protected:
    // A 4 x 4 picture of one opaque colour.
    int plain_image(int r, int g, int b) {
        // The counter is raised before use, so the files are plain1.png, plain2.png and so on, and
        // no picture overwrites an earlier one of the same test.
        std::string path = temp.file("plain" + std::to_string(++made) + ".png");
        write_png(path, 4, 4, [&](int, int) { return argb(255, r, g, b); });
        return kit::load_image(path.c_str());
    }
    // GoogleTest builds a new fixture object for each test, so the numbering starts over every
    // time.
    int made = 0;
};

TEST_F(DrawTest, BrightnessTintsImagesAndBoxes) {
    int white = plain_image(255, 255, 255);
    ASSERT_GE(white, 1);
    // Brightness scales each channel by its value over 255. For the third shape, green 200 * 200 /
    // 255 is about 157, blue 50 * 200 / 255 about 39, and red stays 100.
    kit::set_brightness(255, 200, 200);
    kit::draw_image_stretched(0, 0, 100, 100, white, false);
    kit::draw_box(200, 0, 300, 100, kit::pack_color(255, 255, 255), true);
    kit::draw_box(400, 0, 500, 100, kit::pack_color(100, 200, 50), true);
    auto f = frame();
    // The frame is indexed as y * 640 + x, so this reads x 50, y 50, well inside the first shape.
    EXPECT_RGB_NEAR(rgb_of(f[50 * 640 + 50]), 255, 200, 200, 1);
    EXPECT_RGB_NEAR(rgb_of(f[50 * 640 + 250]), 255, 200, 200, 1);
    EXPECT_RGB_NEAR(rgb_of(f[50 * 640 + 450]), 100, 157, 39, 1);

    // Back to untinted: later drawing is white again.
    kit::set_brightness(255, 255, 255);
    // This covers the tinted picture from before. A leftover tint would read 200 in green and
    // blue, which a tolerance of 0 rejects.
    kit::draw_image_stretched(0, 0, 100, 100, white, false);
    EXPECT_RGB_NEAR(pixel(50, 50), 255, 255, 255, 0);
}

// Each blend mode over a known background, for images and boxes alike.
TEST_F(DrawTest, BlendModesMixAsTheGameExpects) {
    struct Case {
        const char* what;
        int mode, param;
        Rgb under, over, expected;
    };
    // Additive scales the drawn colour by param / 255, adds it and stops at 255: with 128, 100 *
    // 128 / 255 is about 50, so 100, 50, 0 becomes 150, 100, 50. Alpha weighs both sides: with
    // 100, red is 255 * 100 / 255 = 100 and blue 200 * 155 / 255, about 122.
    const Case cases[] = {
        {"none replaces", kit::BLEND_NONE, 0, {0, 0, 200}, {255, 0, 0}, {255, 0, 0}},
        {"additive 255 adds", kit::BLEND_ADDITIVE, 255, {100, 50, 0}, {100, 100, 100}, {200, 150, 100}},
        {"additive saturates", kit::BLEND_ADDITIVE, 255, {200, 200, 200}, {100, 100, 100}, {255, 255, 255}},
        {"additive 128 adds half", kit::BLEND_ADDITIVE, 128, {100, 50, 0}, {100, 100, 100}, {150, 100, 50}},
        {"alpha 100 mixes", kit::BLEND_ALPHA, 100, {0, 0, 200}, {255, 0, 0}, {100, 0, 122}},
        {"alpha 255 covers", kit::BLEND_ALPHA, 255, {0, 0, 200}, {255, 0, 0}, {255, 0, 0}},
        {"alpha 0 leaves", kit::BLEND_ALPHA, 0, {0, 0, 200}, {255, 0, 0}, {0, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int image = plain_image(c.over.r, c.over.g, c.over.b);
        ASSERT_GE(image, 1);
        // The blend mode stays set from the previous case, so it must be reset here, or the
        // background itself would be mixed with what that case left on the screen.
        kit::set_blend_mode(kit::BLEND_NONE, 255);
        kit::draw_box(0, 0, 640, 480, kit::pack_color(c.under.r, c.under.g, c.under.b), true);
        kit::set_blend_mode(c.mode, c.param);
        kit::draw_image_stretched(10, 10, 60, 60, image, true);
        kit::draw_box(100, 10, 150, 60, kit::pack_color(c.over.r, c.over.g, c.over.b), true);
        auto f = frame();
        {
            SCOPED_TRACE("image");
            EXPECT_RGB_NEAR(rgb_of(f[30 * 640 + 30]), c.expected.r, c.expected.g, c.expected.b, 2);
        }
        {
            SCOPED_TRACE("box");
            EXPECT_RGB_NEAR(rgb_of(f[30 * 640 + 120]), c.expected.r, c.expected.g, c.expected.b, 2);
        }
        kit::delete_image(image);
    }
}

TEST_F(DrawTest, TransparencyFollowsThePicturesAlpha) {
    // Left half: fully transparent green; right half: opaque red; bottom
    // row: half-transparent white.
    std::string path = temp.file("half.png");
    // Row 3 is tested first, so it is half-transparent white across both halves. Stretched to 40 x
    // 40, each picture pixel covers 10 x 10 screen pixels: offset (5, 5) shows pixel (0, 0), (35,
    // 5) shows (3, 0) and (5, 35) shows (0, 3).
    write_png(path, 4, 4, [](int x, int y) {
        if (y == 3) return argb(128, 255, 255, 255);
        return x < 2 ? argb(0, 0, 255, 0) : argb(255, 255, 0, 0);
    });
    int image = kit::load_image(path.c_str());
    ASSERT_GE(image, 1);
    kit::draw_box(0, 0, 640, 480, kit::pack_color(0, 0, 200), true);

    kit::set_blend_mode(kit::BLEND_NONE, 255);
    kit::draw_image_stretched(0, 0, 40, 40, image, true);     // alpha honoured
    kit::draw_image_stretched(100, 0, 140, 40, image, false);  // opaque copy
    kit::set_blend_mode(kit::BLEND_ALPHA, 255);
    kit::draw_image_stretched(200, 0, 240, 40, image, false);  // opacity only, own alpha ignored
    kit::set_blend_mode(kit::BLEND_ADDITIVE, 255);
    kit::draw_image_stretched(300, 0, 340, 40, image, true);   // adds only where opaque
    auto f = frame();
    auto at = [&](int x, int y) { return rgb_of(f[static_cast<size_t>(y) * 640 + x]); };
    EXPECT_RGB_NEAR(at(5, 5), 0, 0, 200, 0);
    EXPECT_RGB_NEAR(at(35, 5), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(at(5, 35), 128, 128, 228, 2);  // half white over blue
    EXPECT_RGB_NEAR(at(105, 5), 0, 255, 0, 0);
    EXPECT_RGB_NEAR(at(135, 5), 255, 0, 0, 0);
    // The opaque copy ignores the bottom row's alpha of 128, so the white arrives at full
    // strength.
    EXPECT_RGB_NEAR(at(105, 35), 255, 255, 255, 0);
    EXPECT_RGB_NEAR(at(205, 5), 0, 255, 0, 0);
    EXPECT_RGB_NEAR(at(305, 5), 0, 0, 200, 0);
    // Opaque red is added to the blue background, which keeps its 200.
    EXPECT_RGB_NEAR(at(335, 5), 255, 0, 200, 0);
}

TEST_F(DrawTest, StretchedImageFillsExactlyItsRectangle) {
    // 2 x 2 picture: red, green / blue, white.
    std::string path = temp.file("quad.png");
    write_png(path, 2, 2, [](int x, int y) {
        static const std::uint32_t c[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFFFFu}};
        return c[y][x];
    });
    int image = kit::load_image(path.c_str());
    ASSERT_GE(image, 1);
    // The rectangle is 40 x 24, so each picture pixel fills 20 x 12 and the colours meet at x = 30
    // and y = 32. The checks on both sides of those lines allow no difference, so smoothing
    // between neighbouring pixels would fail them.
    kit::draw_image_stretched(10, 20, 50, 44, image, false);
    // The mirrored copy covers x 110 to 149, with the picture's left column at the right end.
    kit::draw_image_stretched(150, 20, 110, 44, image, false);  // right before left: mirrored
    auto f = frame();
    auto at = [&](int x, int y) { return rgb_of(f[static_cast<size_t>(y) * 640 + x]); };
    EXPECT_RGB_NEAR(at(10, 20), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(at(29, 31), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(at(30, 31), 0, 255, 0, 0);
    EXPECT_RGB_NEAR(at(29, 32), 0, 0, 255, 0);
    EXPECT_RGB_NEAR(at(49, 43), 255, 255, 255, 0);
    // Right and bottom edges are exclusive; nothing spills around.
    EXPECT_RGB_NEAR(at(50, 43), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(49, 44), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(9, 20), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(10, 19), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(149, 20), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(at(110, 20), 0, 255, 0, 0);
    EXPECT_RGB_NEAR(at(150, 20), 0, 0, 0, 0);
}

TEST_F(DrawTest, BoxesOutlineAndClear) {
    kit::draw_box(10, 10, 20, 20, kit::pack_color(255, 255, 0), false);
    kit::draw_box(30, 10, 40, 20, kit::pack_color(0, 255, 255), true);
    auto f = frame();
    auto at = [&](int x, int y) { return rgb_of(f[static_cast<size_t>(y) * 640 + x]); };
    EXPECT_RGB_NEAR(at(10, 10), 255, 255, 0, 0);
    // The far corner is exclusive here too: 19 is the last outlined column and row, and 20 stays
    // black.
    EXPECT_RGB_NEAR(at(19, 19), 255, 255, 0, 0);
    EXPECT_RGB_NEAR(at(15, 15), 0, 0, 0, 0);  // outline only
    EXPECT_RGB_NEAR(at(20, 15), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(35, 15), 0, 255, 255, 0);
    EXPECT_RGB_NEAR(at(40, 15), 0, 0, 0, 0);

    ASSERT_EQ(kit::clear_screen(), 0);
    EXPECT_RGB_NEAR(pixel(35, 15), 0, 0, 0, 0);
}

TEST_F(DrawTest, ImageHandlesStartAtOneAndInvalidOnesDoNothing) {
    int a = plain_image(255, 255, 255);
    int b = plain_image(255, 255, 255);
    // The exact numbers hold only while these are the first pictures loaded in the test.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(kit::load_image(temp.file("missing.png").c_str()), -1);
    write_file(temp.file("broken.png"), "not a picture");
    EXPECT_EQ(kit::load_image(temp.file("broken.png").c_str()), -1);

    EXPECT_EQ(kit::delete_image(a), 0);
    EXPECT_EQ(kit::delete_image(a), -1);
    EXPECT_EQ(kit::delete_image(-1), -1);
    // A white picture over the whole screen would show at the centre if a deleted handle still
    // drew.
    kit::draw_image_stretched(0, 0, 640, 480, a, false);
    kit::draw_image_stretched(0, 0, 640, 480, -1, false);
    EXPECT_RGB_NEAR(pixel(320, 240), 0, 0, 0, 0);

    kit::delete_all_images();
    // Only the first picture was deleted singly, so this handle was still live until
    // delete_all_images.
    EXPECT_EQ(kit::delete_image(b), -1);
    kit::draw_image_stretched(0, 0, 640, 480, b, false);
    EXPECT_RGB_NEAR(pixel(320, 240), 0, 0, 0, 0);
}

TEST_F(DrawTest, GamePathsWithBackslashesLoad) {
    std::filesystem::create_directory(temp.file("Resorce"));
    write_png(temp.file("Resorce/TOP.png"), 2, 2, [](int, int) { return OPAQUE | 0x123456u; });
    // On POSIX systems a backslash is an ordinary file name character, so the load works only if
    // the kit treats it as a separator.
    std::string game_path = temp.path() + "\\Resorce\\TOP.png";
    int image = kit::load_image(game_path.c_str());
    ASSERT_GE(image, 1);
    kit::draw_image_stretched(0, 0, 640, 480, image, false);
    // This is the last pixel inside the exclusive 640 x 480 rectangle.
    EXPECT_RGB_NEAR(pixel(639, 479), 0x12, 0x34, 0x56, 0);
}

}  // namespace
