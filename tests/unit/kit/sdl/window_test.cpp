// The window's life: the pump after a close, frame pacing, waits, the
// clock, the title, random numbers and the picture's scaling.
#include "sdl_fixture.h"

#include <SDL.h>

namespace {

using WindowTest = SdlKitTest;

// A key's press (down) or release in SDL's queue, as the keyboard puts it.
bool push_key(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return SDL_PushEvent(&event) == 1;
}

TEST_F(WindowTest, PumpReportsAClosedWindowForever) {
    EXPECT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::wait_ms(20), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(kit::pump_messages(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kit::pump_messages(), -1);
    EXPECT_EQ(kit::wait_ms(10), -1);
    // Drawing and presenting still work; the game decides when to stop.
    EXPECT_EQ(kit::clear_screen(), 0);
    EXPECT_EQ(kit::present(), 0);
    EXPECT_EQ(kit::pump_messages(), -1);
}

TEST_F(WindowTest, WindowCloseButtonCountsAsClosed) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(kit::main_window()));
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_EQ(kit::pump_messages(), -1);
    EXPECT_EQ(kit::pump_messages(), -1);
}

TEST_F(WindowTest, WindowHasTheGamesTitleAndSize) {
    auto* window = reinterpret_cast<SDL_Window*>(kit::main_window());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "ソナベル ver1.3");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
}

// The play clock counts on frames of 1/60 s. The off-screen driver has no
// vsync, so the kit's own pacing must hold presents back.
TEST_F(WindowTest, PresentsArePacedToSixtyPerSecond) {
    kit::present();
    int start = kit::clock_ms();
    for (int i = 0; i < 30; ++i) {
        kit::clear_screen();
        kit::present();
    }
    EXPECT_GE(kit::clock_ms() - start, 30 * 1000 / 60 - 10);
}

// The analysis presents a progress frame per block, far faster than any
// display. Those frames never sleep for the 60 Hz pacing; the window shows
// them at the display's rate, and the newest one reaches it at the next pump
// once a display period has passed. (The off-screen driver has no vsync, so
// whether they would wait for a display's vsync is not seen here: the
// preparation benchmark names its renderer and vsync, and measures that in a
// real window.)
TEST_F(WindowTest, ProgressFramesSkipThePacingAndTheNewestIsShown) {
    constexpr int FRAMES = 300;
    kit::present();
    const auto before = kit::sdl_test::frame_counts();
    const int start = kit::clock_ms();
    for (int i = 0; i < FRAMES; ++i) {
        ASSERT_EQ(kit::pump_messages(), 0);
        ASSERT_EQ(kit::clear_screen(), 0);
        kit::draw_box(0, 0, 640, 480, kit::pack_color(i % 256, 255 - i % 256, 7), true);
        ASSERT_EQ(kit::present_progress(), 0);
    }
    const int elapsed = kit::clock_ms() - start;
    const auto after = kit::sdl_test::frame_counts();
    EXPECT_EQ(after.presented - before.presented, FRAMES);
    EXPECT_EQ(after.pacing_waits, before.pacing_waits) << "a progress frame slept for the pace";
    // Paced like present, these frames would have taken at least 5 s.
    EXPECT_LT(elapsed, FRAMES * 1000 / 60);
    // Shown at most once per display period (the offscreen display: 60 Hz).
    EXPECT_LE(after.shown - before.shown, elapsed / 16 + 2);

    EXPECT_EQ(kit::wait_ms(40), 0);
    const auto later = kit::sdl_test::frame_counts();
    EXPECT_TRUE(later.newest_on_show);
    std::vector<std::uint32_t> shown = kit::sdl_test::read_front_buffer();
    ASSERT_EQ(shown.size(), 640u * 480u);
    const int last = (FRAMES - 1) % 256;
    EXPECT_RGB_NEAR(rgb_of(shown[240 * 640 + 320]), last, 255 - last, 7, 0);

    // present keeps its pace after the progress screen.
    for (int i = 0; i < 6; ++i) kit::present();
    EXPECT_GT(kit::sdl_test::frame_counts().pacing_waits, later.pacing_waits);
}

// A present leaves the frame it showed in the back buffer: drawing on
// without a clear adds to it (each kind of drawing), and the window keeps
// the frame shown until the next present, whatever is drawn meanwhile; a
// clear starts afresh. Frames of one colour each, one after another, so a
// buffer a frame or two behind shows a wrong colour.
TEST_F(WindowTest, TheBackBufferKeepsTheLastPresentedFrame) {
    const std::uint32_t red = kit::pack_color(255, 0, 0), green = kit::pack_color(0, 255, 0),
                        blue = kit::pack_color(0, 0, 255);
    auto front_at = [](int x, int y) {
        std::vector<std::uint32_t> f = kit::sdl_test::read_front_buffer();
        return f.size() == 640u * 480u ? rgb_of(f[y * 640 + x]) : Rgb{-1, -1, -1};
    };
    for (int round = 0; round < 3; ++round) {  // both targets in either place
        SCOPED_TRACE(round);
        kit::clear_screen();
        kit::draw_box(0, 0, 640, 480, round % 2 ? blue : red, true);
        kit::present();
        kit::clear_screen();
        kit::draw_box(0, 0, 640, 480, green, true);
        kit::present();
        // no clear: a box, then a text, on top of the green frame
        kit::draw_box(0, 0, 100, 100, blue, true);
        // drawing does not reach the window before a present
        EXPECT_RGB_NEAR(front_at(50, 50), 0, 255, 0, 0);
        EXPECT_RGB_NEAR(pixel(50, 50), 0, 0, 255, 0);
        EXPECT_RGB_NEAR(pixel(320, 240), 0, 255, 0, 0);  // the frame presented last
        kit::present();
        EXPECT_RGB_NEAR(front_at(50, 50), 0, 0, 255, 0);
        EXPECT_RGB_NEAR(front_at(320, 240), 0, 255, 0, 0);
        kit::draw_text(300, 300, "A", red, 0);
        EXPECT_RGB_NEAR(pixel(50, 50), 0, 0, 255, 0);
        EXPECT_RGB_NEAR(pixel(320, 240), 0, 255, 0, 0);
        kit::present();
        EXPECT_RGB_NEAR(front_at(600, 400), 0, 255, 0, 0);
        // a clear: nothing of the old frames
        kit::clear_screen();
        EXPECT_RGB_NEAR(pixel(320, 240), 0, 0, 0, 0);
        kit::present();
        EXPECT_RGB_NEAR(front_at(320, 240), 0, 0, 0, 0);
    }
}

TEST_F(WindowTest, WaitsAndTheClock) {
    int t0 = kit::clock_ms();
    EXPECT_EQ(kit::wait_ms(50), 0);
    int t1 = kit::clock_ms();
    EXPECT_GE(t1 - t0, 50);
    kit::sleep_ms(20);
    EXPECT_GE(kit::clock_ms() - t1, 20);
    EXPECT_EQ(kit::wait_ms(0), 0);
    EXPECT_EQ(kit::wait_ms(-5), 0);
}

TEST_F(WindowTest, RandomIntCoversZeroToMaxInclusive) {
    int seen[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2000; ++i) {
        int v = kit::random_int(3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    for (int v = 0; v < 4; ++v) EXPECT_GT(seen[v], 300) << v;
    EXPECT_EQ(kit::random_int(0), 0);
}

// Each of the game's scan codes answers to its key; a tap that begins and
// ends between two frames is still seen by the next frame, once.
TEST_F(WindowTest, ScanCodesMapToTheirKeysAndQuickTapsAreSeen) {
    struct Case {
        int code;
        SDL_Scancode key;
    };
    const Case cases[] = {
        {kit::KEY_ESCAPE, SDL_SCANCODE_ESCAPE}, {kit::KEY_RETURN, SDL_SCANCODE_RETURN},
        {kit::KEY_RETURN, SDL_SCANCODE_KP_ENTER}, {kit::KEY_SPACE, SDL_SCANCODE_SPACE},
        {kit::KEY_UP, SDL_SCANCODE_UP},         {kit::KEY_DOWN, SDL_SCANCODE_DOWN},
        {kit::KEY_LEFT, SDL_SCANCODE_LEFT},     {kit::KEY_RIGHT, SDL_SCANCODE_RIGHT},
        {kit::KEY_Z, SDL_SCANCODE_Z},           {kit::KEY_X, SDL_SCANCODE_X},
    };
    const int all_codes[] = {1, 28, 57, 200, 208, 203, 205, 44, 45};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(push_key(c.key, true));
        ASSERT_TRUE(push_key(c.key, false));
        ASSERT_EQ(kit::pump_messages(), 0);
        for (int code : all_codes) EXPECT_EQ(kit::key_down(code), code == c.code ? 1 : 0) << code;
        EXPECT_EQ(kit::key_down(c.code), 1);  // the whole frame long
        ASSERT_EQ(kit::pump_messages(), 0);
        EXPECT_EQ(kit::key_down(c.code), 0);  // and only that frame
    }
    for (int code : {0, 2, 100, 999, -1}) EXPECT_EQ(kit::key_down(code), 0) << code;
}

// A press that the game saw while the key was held is used up: after the
// release it does not come back as a press of its own (the Return that left
// the difficulty screen must not start the next screen). A press nobody looks
// at ages out after about two frame periods.
TEST_F(WindowTest, SeenOrUnreadPressesDoNotComeBackLater) {
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, true));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 1);
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, false));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 0);

    // Pressed and released with nobody looking for six frames (the first
    // present may not wait at all, so fewer could stay inside a tap's life).
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, true));
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, false));
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_EQ(kit::pump_messages(), 0);
        kit::present();
    }
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 0);
}

// A tap made while the game waits without presenting (the pause after the
// result screen, the open-file dialog) is gone once it is older than about
// two frame periods, though no frame was presented: it never reaches the
// next screen.
TEST_F(WindowTest, AnUnreadTapAgesOutWhileNoFrameIsPresented) {
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN}) {
        SCOPED_TRACE(key);
        kit::present();
        ASSERT_TRUE(push_key(key, true));
        ASSERT_TRUE(push_key(key, false));
        // The pause's pumps: 100 ms of wall time, nothing presented.
        ASSERT_EQ(kit::wait_ms(100), 0);
        EXPECT_EQ(kit::key_down(kit::KEY_ESCAPE), 0);
        EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 0);
    }
}

// A resized or maximised window shows the picture scaled and centred, black
// bars around it; sharp at whole-number scales.
TEST(PictureScaleTest, LetterboxedWithWholeScalesWhereTheyFit) {
    struct Case {
        int window_w, window_h;
        kit::sdl_test::PictureRect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, true}},
        {1280, 1200, {0, 120, 1280, 960, true}},     // twice, bars above and below
        {1300, 960, {10, 0, 1280, 960, true}},       // twice, bars left and right
        {700, 500, {30, 10, 640, 480, true}},        // almost fits once: stays sharp
        {1920, 1080, {240, 0, 1440, 1080, false}},   // maximised on a full-HD screen: 2.25 times
        {320, 240, {0, 0, 320, 240, false}},         // smaller than the picture
        {2560, 1440, {320, 0, 1920, 1440, true}},    // three times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window_w) + " x " + std::to_string(c.window_h));
        kit::sdl_test::PictureRect r = kit::sdl_test::picture_in_window(c.window_w, c.window_h);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
        EXPECT_EQ(r.sharp, c.expected.sharp);
    }
}

TEST(WindowStartTest, CallsWithoutAStartedKitDoNothingHarmful) {
    EXPECT_EQ(kit::main_window(), 0);
    EXPECT_EQ(kit::set_draw_target_back(), -1);
    EXPECT_EQ(kit::clear_screen(), -1);
    kit::draw_box(0, 0, 10, 10, 0xFFFFFF, true);
    kit::draw_text(0, 0, "x", 0xFFFFFF, 0);
    EXPECT_EQ(kit::load_image("nothing.png"), -1);
    EXPECT_TRUE(kit::sdl_test::read_back_buffer().empty());
}

}  // namespace
