// The headless kit works as the game's tests rely on it.
#include <gtest/gtest.h>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "support/wave_formats.h"
#include "support/world.h"

// Makes the kit calls a game makes and reads back through the headless functions what was
// recorded. present() drives most of it: it ends the frame that collects the draws and moves on
// the frame count, which the scripted keys and the window's closing follow. A test sets up its
// script of keys, closing or dialog answers before the kit calls that meet it. The tests count on
// a fresh start, with no frames recorded and the settings at their first values.
class HeadlessKit : public WorldTest {};

TEST_F(HeadlessKit, RecordsEachPresentedFrame) {
    kit::clear_screen();
    // Brightness, blending and font size are settings that last; a draw is recorded with the
    // values in force when it is made, which the checks on the text read back.
    kit::set_brightness(255, 200, 200);
    kit::set_blend_mode(kit::BLEND_ADDITIVE, 255);
    kit::set_font_size(20);
    kit::draw_text(180, 0, "0     5000", kit::pack_color(150, 255, 150), 0);
    int img = kit::load_image("Resorce\\BGI.png");
    kit::draw_image_stretched(0, 0, 640, 480, img, false);
    kit::present();
    kit::clear_screen();
    kit::draw_box(1, 2, 3, 4, kit::pack_color(1, 2, 3), true);
    kit::present();

    // Each present() ends one frame: the text and image fall in the first, the box in the second.
    // clear_screen() adds no draw of its own.
    ASSERT_EQ(headless::frames().size(), 2u);
    const headless::Frame& f0 = headless::frames()[0];
    ASSERT_EQ(f0.ops.size(), 2u);
    const headless::DrawOp* t = headless::find_text(f0, "0     5000");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, 180);
    // 150 is 0x96 and 255 is 0xFF, so the packed colour reads 96, FF, 96.
    EXPECT_EQ(t->color, 0x96FF96u);
    EXPECT_EQ(t->font_size, 20);
    EXPECT_EQ(t->blend_mode, 2);
    EXPECT_EQ(t->bright_g, 200);
    EXPECT_EQ(f0.ops[1].image_path, "Resorce\\BGI.png");
    EXPECT_EQ(headless::frames()[1].ops[0].kind, headless::DrawOp::BOX);
    EXPECT_EQ(headless::frame_number(), 2);
}

TEST_F(HeadlessKit, KeyScriptFollowsTheFrameCount) {
    // The key is down in frames 1 and 2. The loop reads it before present(), so pass i sees frame
    // i and the answers are 0, 1, 1, 0.
    headless::hold_key(kit::KEY_RETURN, 1, 2);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(kit::key_down(kit::KEY_RETURN));
        kit::present();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(kit::key_down(kit::KEY_ESCAPE), 0);
}

TEST_F(HeadlessKit, WindowClosesOnCueAndStaysClosed) {
    headless::close_window_at_frame(2);
    EXPECT_EQ(kit::pump_messages(), 0);
    // The window is still open in frame 0; two presents bring the count to the frame set for the
    // closing.
    kit::present();
    kit::present();
    EXPECT_EQ(kit::pump_messages(), -1);
    // Waiting reports the closed window too, so a loop that only waits can also end.
    EXPECT_EQ(kit::wait_ms(10), -1);
    EXPECT_EQ(kit::pump_messages(), -1);
}

TEST_F(HeadlessKit, SoundsDialogAndClock) {
    int s = kit::load_sound("song.mp3", 3);
    EXPECT_GE(s, 1);
    EXPECT_EQ(kit::sound_playing(s), 0);
    kit::play_sound(s);
    EXPECT_EQ(kit::sound_playing(s), 1);
    headless::set_sound_playing(s, 0);
    EXPECT_EQ(kit::sound_playing(s), 0);
    // sound_playing has three answers: 1 playing, 0 stopped, and -1 for a handle that names no
    // sound, which a once good handle becomes after delete_all_sounds().
    EXPECT_EQ(kit::sound_playing(-1), -1);
    kit::delete_all_sounds();
    EXPECT_EQ(kit::sound_playing(s), -1);

    headless::queue_dialog_answer(std::string("/music/Song.mp3"));
    // The path goes in and out: the pattern is what the dialog starts from, and a choice replaces
    // it.
    std::string path = "*.mp3";
    kit::FileFilter filters[] = {{"mp3ファイル", "*.mp3"}};
    EXPECT_TRUE(kit::choose_open_file(path, filters, 1, 1, 0));
    EXPECT_EQ(path, "/music/Song.mp3");
    EXPECT_EQ(headless::dialog_calls()[0].initial_path, "*.mp3");
    // The one queued answer was used up by the first call; with none left the dialog chooses
    // nothing.
    EXPECT_FALSE(kit::choose_open_file(path, filters, 1, 1, 0));

    int t = kit::clock_ms();
    kit::wait_ms(1000);
    // Only the wait moves this clock, so the difference is exactly 1000 and does not depend on the
    // machine's speed.
    EXPECT_EQ(kit::clock_ms() - t, 1000);
    // The function is asked once for each clock_ms() call: 7 on the first, 14 on the second.
    headless::set_clock_function([n = 0]() mutable { return n += 7; });
    EXPECT_EQ(kit::clock_ms(), 7);
    EXPECT_EQ(kit::clock_ms(), 14);
}

// The headless record shows what the game's window would draw: values are
// taken by the same rule as there, and nothing is recorded for a draw the
// window leaves out.
TEST_F(HeadlessKit, RecordsWhatTheWindowWouldDraw) {
    // The state the window starts with.
    EXPECT_EQ(headless::blend_mode(), kit::BLEND_NONE);
    EXPECT_EQ(headless::blend_param(), 255);
    EXPECT_EQ(headless::font_face(), "");
    EXPECT_EQ(headless::font_size(), 16);
    EXPECT_EQ(headless::font_thickness(), 6);

    struct Colour {
        int r, g, b;
        std::uint32_t packed;
    };
    // Values are held, not masked: 256 gives FF where keeping its low eight bits would give 00.
    for (const Colour& c : {Colour{300, -5, 128, 0xFF0080u}, Colour{256, 255, 0, 0xFFFF00u},
                            Colour{-256, 511, 1, 0x00FF01u}})
        EXPECT_EQ(kit::pack_color(c.r, c.g, c.b), c.packed) << c.r << "," << c.g << "," << c.b;

    struct Setting {
        const char* name;
        void (*set)();
        int (*read)();
        int expected;
    };
    // A lambda without captures converts to a plain function pointer, which lets a row carry its
    // own setter beside the function that reads the value back.
    const Setting settings[] = {
        {"brightness above 255", [] { kit::set_brightness(300, 0, 0); }, headless::brightness_r, 255},
        {"brightness below 0", [] { kit::set_brightness(0, -1, 0); }, headless::brightness_g, 0},
        {"an unknown blend mode", [] { kit::set_blend_mode(7, 100); }, headless::blend_mode, kit::BLEND_NONE},
        {"a blend parameter above 255", [] { kit::set_blend_mode(kit::BLEND_ALPHA, 999); }, headless::blend_param, 255},
        {"a blend parameter below 0", [] { kit::set_blend_mode(kit::BLEND_ADDITIVE, -4); }, headless::blend_param, 0},
        {"font size 0", [] { kit::set_font_size(0); }, headless::font_size, 1},
        {"a huge font size", [] { kit::set_font_size(100000); }, headless::font_size, 512},
        {"thickness 12", [] { kit::set_font_thickness(12); }, headless::font_thickness, 9},
        {"thickness -1", [] { kit::set_font_thickness(-1); }, headless::font_thickness, 0},
    };
    for (const Setting& s : settings) {
        s.set();
        EXPECT_EQ(s.read(), s.expected) << s.name;
    }
    const int sound = kit::load_sound("hit.wav", 1);
    kit::set_sound_volume(sound, 300);
    EXPECT_EQ(headless::sound(sound)->volume, 255);
    kit::set_sound_volume(sound, -5);
    EXPECT_EQ(headless::sound(sound)->volume, 0);

    // Draws the window leaves out are not recorded; the others are.
    kit::set_blend_mode(kit::BLEND_NONE, 255);
    const int image = kit::load_image("Resorce\\BGI.png");
    const int deleted = kit::load_image("gone.png");
    // This handle was good once, unlike 4242 below, which was never given out.
    kit::delete_image(deleted);
    kit::clear_screen();
    kit::draw_image_stretched(0, 0, 640, 480, -1, false);       // never loaded
    kit::draw_image_stretched(0, 0, 640, 480, 4242, false);     // no such handle
    kit::draw_image_stretched(0, 0, 640, 480, deleted, false);  // deleted
    kit::draw_image_stretched(10, 10, 10, 50, image, false);    // no width
    kit::draw_box(5, 5, 50, 5, 0xFFFFFF, true);                 // no height
    kit::draw_text(0, 0, "", 0xFFFFFF, 0);                      // nothing to draw
    // x runs from 640 down to 0. The corners may come in either order, and they are recorded as
    // given, so x1 stays 640.
    kit::draw_image_stretched(640, 0, 0, 480, image, false);    // mirrored: drawn
    kit::set_font_type(kit::FONT_NORMAL);
    // Both texts pass the same edge colour; the font type alone decides whether it is recorded.
    kit::draw_text(1, 2, "plain", 0xFFFFFF, 0x123456);
    kit::set_font_type(kit::FONT_ANTIALIASED_EDGE);
    kit::draw_text(1, 2, "edged", 0xFFFFFF, 0x123456);
    kit::present();
    const headless::Frame& f = headless::frames().back();
    // Of the nine draws above, six are left out and three remain, in the order they were made.
    ASSERT_EQ(f.ops.size(), 3u);
    EXPECT_EQ(f.ops[0].image, image);
    EXPECT_EQ(f.ops[0].x1, 640);
    EXPECT_EQ(f.ops[1].edge, 0u) << "a font type without an edge draws none";
    EXPECT_EQ(f.ops[2].edge, 0x123456u);
}

// The tests' wave output takes and refuses formats by the game's own rule,
// and answers with the game's codes and texts: a converter test sees what
// the game would.
TEST_F(HeadlessKit, WaveOutputFollowsTheGamesFormatRule) {
    for (const WaveFormatCase& c : wave_format_cases()) {
        SCOPED_TRACE(c.what);
        // The odd start value shows that a refused open sets the device to 0: left at 77, it would
        // fail the check below.
        std::intptr_t device = 77;
        const int code = kit::wave_out_open(&device, &c.format);
        EXPECT_EQ(code, c.accepted ? kit::WAVE_OK : kit::WAVE_BAD_FORMAT);
        EXPECT_EQ(device != 0, c.accepted);
        if (c.accepted) kit::wave_out_close(device);
    }
    char text[128] = "";
    ASSERT_EQ(kit::wave_out_get_error_text(kit::WAVE_BAD_FORMAT, text, sizeof text), kit::WAVE_OK);
    EXPECT_STREQ(text, "The wave format is not supported by any PCM output device.");
    EXPECT_EQ(kit::wave_out_get_error_text(12345, text, sizeof text), kit::WAVE_BAD_ERROR_NUMBER);
    // A zeroed header has no data pointer and no length, so there is nothing to prepare.
    kit::WaveHeader no_buffer{};
    EXPECT_EQ(kit::wave_out_prepare_header(1, &no_buffer, sizeof no_buffer), kit::WAVE_INVALID_PARAM);
}
