// The headless kit works as the game's tests rely on it.
#include <gtest/gtest.h>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "support/world.h"

class HeadlessKit : public WorldTest {};

TEST_F(HeadlessKit, RecordsEachPresentedFrame) {
    kit::clear_screen();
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

    ASSERT_EQ(headless::frames().size(), 2u);
    const headless::Frame& f0 = headless::frames()[0];
    ASSERT_EQ(f0.ops.size(), 2u);
    const headless::DrawOp* t = headless::find_text(f0, "0     5000");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, 180);
    EXPECT_EQ(t->color, 0x96FF96u);
    EXPECT_EQ(t->font_size, 20);
    EXPECT_EQ(t->blend_mode, 2);
    EXPECT_EQ(t->bright_g, 200);
    EXPECT_EQ(f0.ops[1].image_path, "Resorce\\BGI.png");
    EXPECT_EQ(headless::frames()[1].ops[0].kind, headless::DrawOp::BOX);
    EXPECT_EQ(headless::frame_number(), 2);
}

TEST_F(HeadlessKit, KeyScriptFollowsTheFrameCount) {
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
    kit::present();
    kit::present();
    EXPECT_EQ(kit::pump_messages(), -1);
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
    EXPECT_EQ(kit::sound_playing(-1), -1);
    kit::delete_all_sounds();
    EXPECT_EQ(kit::sound_playing(s), -1);

    headless::queue_dialog_answer(std::string("/music/Song.mp3"));
    std::string path = "*.mp3";
    kit::FileFilter filters[] = {{"mp3ファイル", "*.mp3"}};
    EXPECT_TRUE(kit::choose_open_file(path, filters, 1, 1, 0));
    EXPECT_EQ(path, "/music/Song.mp3");
    EXPECT_EQ(headless::dialog_calls()[0].initial_path, "*.mp3");
    EXPECT_FALSE(kit::choose_open_file(path, filters, 1, 1, 0));

    int t = kit::clock_ms();
    kit::wait_ms(1000);
    EXPECT_EQ(kit::clock_ms() - t, 1000);
    headless::set_clock_function([n = 0]() mutable { return n += 7; });
    EXPECT_EQ(kit::clock_ms(), 7);
    EXPECT_EQ(kit::clock_ms(), 14);
}
