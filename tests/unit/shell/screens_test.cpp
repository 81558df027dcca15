// Title, menu and difficulty screens: fades, key repeat, the menu's Return
// rules, Retry, and the holding loops between screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "shell/screens.h"
#include "support/world.h"

namespace fs = std::filesystem;
using headless::DrawOp;
using headless::Frame;

namespace {

// Grey level of a text drawn in (g, g, g); -1 when it is not grey.
int grey(const DrawOp* op) {
    // A missing text and a coloured one both give -1. No expected level is negative, so a
    // comparison fails in either case.
    if (!op) return -1;
    int r = (op->color >> 16) & 255, g = (op->color >> 8) & 255, b = op->color & 255;
    return (r == g && g == b) ? g : -1;
}

int grey_in(const Frame& frame, const char* text) { return grey(headless::find_text(frame, text)); }

// The rising and falling pulse from a start of 0, rising: 5, 10, ... 255,
// 250, ... 0, 5, ...
std::vector<int> pulse_levels(int count) {
    // 255 is a multiple of 5, so the level lands exactly on both ends and turns there: index 50 is
    // 255, index 101 is 0 and index 102 is 5 again.
    std::vector<int> out;
    int level = 0, step = 5;
    while (static_cast<int>(out.size()) < count) {
        level += step;
        out.push_back(level);
        if (level == 255 || level == 0) step = -step;
    }
    return out;
}

// Loads the images and notes the menu cursor and repeat count whenever a frame is presented, so
// tests can follow them frame by frame after the screen function has returned.
class Screens : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game.title_image = kit::load_image("Resorce\\TOP.png");
        game.field_image = kit::load_image("Resorce\\BGI.png");
        for (int i = 0; i < 6; ++i) game.bullet_images[i] = kit::load_image(("Resorce\\b" + std::to_string(i) + ".png").c_str());
        // The callback holds a pointer to this fixture, so it must not be called once the fixture
        // is gone.
        headless::on_present([this](int) {
            cursor_after.push_back(game.menu_cursor);
            repeat_after.push_back(game.key_repeat);
        });
    }
    // The cursor and the repeat count after each presented frame.
    std::vector<int> cursor_after, repeat_after;
};

// ASSERT macros need a function returning void, and a failure leaves only this helper, not the
// calling test. The check for an empty list has to come before front().
void expect_background_first(const Frame& frame) {
    ASSERT_FALSE(frame.ops.empty());
    const DrawOp& bg = frame.ops.front();
    EXPECT_EQ(bg.kind, DrawOp::IMAGE);
    EXPECT_EQ(bg.image_path, "Resorce\\TOP.png");
    EXPECT_EQ(bg.x1, 0);
    EXPECT_EQ(bg.y1, 0);
    EXPECT_EQ(bg.x2, 640);
    EXPECT_EQ(bg.y2, 480);
    EXPECT_FALSE(bg.transparent);
    EXPECT_EQ(bg.blend_mode, kit::BLEND_NONE);
}

TEST_F(Screens, TitlePulsesUntilReturn) {
    // 120 frames cover one full rise and fall of 102 frames and the first 18 of the next rise.
    headless::hold_key(kit::KEY_RETURN, 120, 200);
    title_screen();

    EXPECT_EQ(game.quit_request, 0);
    ASSERT_EQ(headless::frame_number(), 120);  // the Return frame is not presented
    // 10 ms for each of the 120 presented frames; the Return frame adds no wait.
    EXPECT_EQ(headless::waited_ms(), 1200);
    std::vector<int> expected = pulse_levels(120);
    for (int k = 0; k < 120; ++k) {
        const Frame& frame = headless::frames()[k];
        expect_background_first(frame);
        const DrawOp* text = headless::find_text(frame, "Push Enter");
        ASSERT_NE(text, nullptr) << "frame " << k;
        EXPECT_EQ(text->x1, 265);
        EXPECT_EQ(text->y1, 380);
        EXPECT_EQ(text->edge, 0u);
        EXPECT_EQ(grey(text), expected[k]) << "frame " << k;
        EXPECT_EQ(headless::texts(frame).size(), 1u);
    }
    EXPECT_EQ(expected[50], 255);
    EXPECT_EQ(expected[101], 0);
    EXPECT_EQ(expected[102], 5);
}

TEST_F(Screens, TitlePulseGoesOnFromWhereItWasLeft) {
    // The pulse is kept in game and not in the screen function. Starting at 255 and falling, the
    // first frame shows 250 and the third 240.
    game.fade_level = 255;
    game.fade_falling = true;
    headless::hold_key(kit::KEY_RETURN, 3, 3);
    title_screen();
    ASSERT_EQ(headless::frames().size(), 3u);
    EXPECT_EQ(grey_in(headless::frames()[0], "Push Enter"), 250);
    EXPECT_EQ(grey_in(headless::frames()[2], "Push Enter"), 240);
}

// Items are listed in cursor order, so an item's index in its table is also the menu_cursor value
// that highlights it.
struct ItemPlace {
    const char* text;
    int x, y;
};
const std::vector<ItemPlace> MENU_PLACES = {{"Music Select", 250, 380}, {"Retry", 280, 410}, {"End", 290, 440}};
const std::vector<ItemPlace> DIFFICULTY_PLACES = {
    {"Movie", 160, 400}, {"Easy", 226, 400}, {"Normal", 283, 400}, {"Hard", 363, 400}, {"Extreme", 423, 400}};

struct FadeCase {
    const char* name;
    bool menu;
    int cursor;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class ScreensFadeIn : public Screens, public ::testing::WithParamInterface<FadeCase> {};

// Both choosing screens come up from black over 51 frames and stay at 255;
// only the highlighted item goes above 100.
TEST_P(ScreensFadeIn, FadesInOver51FramesAndStays) {
    const FadeCase& c = GetParam();
    game.chart_ready = true;  // Retry follows the common rule here
    game.menu_cursor = c.cursor;
    // 51 frames of fading and 19 more in which the level must not move.
    headless::close_window_at_frame(70);
    // The same checks serve both screens, which differ only in their texts and places.
    if (c.menu)
        menu_screen();
    else
        difficulty_screen(false);

    EXPECT_EQ(game.quit_request, -1);
    ASSERT_EQ(headless::frames().size(), 70u);
    const std::vector<ItemPlace>& places = c.menu ? MENU_PLACES : DIFFICULTY_PLACES;
    for (int k = 0; k < 70; ++k) {
        const Frame& frame = headless::frames()[k];
        expect_background_first(frame);
        EXPECT_EQ(headless::texts(frame).size(), places.size());
        // k = 49 gives 250 and k = 50 reaches 255, where the level stays.
        int level = k < 50 ? 5 * (k + 1) : 255;
        for (int i = 0; i < static_cast<int>(places.size()); ++i) {
            const DrawOp* text = headless::find_text(frame, places[i].text);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->x1, places[i].x);
            EXPECT_EQ(text->y1, places[i].y);
            EXPECT_EQ(text->edge, 0u);
            // Until frame 19, where the level is 100, all items look alike. From then on the
            // others stay at 100 and only the highlighted one brightens.
            int expected = i == c.cursor ? level : std::min(level, 100);
            EXPECT_EQ(grey(text), expected) << places[i].text << " frame " << k;
        }
    }
    EXPECT_EQ(game.fade_level, 255);
    // The flag turns to falling at 255 although these screens hold their level. A pulsing screen
    // entered in this state would start by getting darker.
    EXPECT_TRUE(game.fade_falling);
}

INSTANTIATE_TEST_SUITE_P(Choosing, ScreensFadeIn,
                         ::testing::Values(FadeCase{"menu", true, 0}, FadeCase{"menu_on_end", true, 2},
                                           FadeCase{"difficulty", false, 0}, FadeCase{"difficulty_on_hard", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screens, ShortTapsMoveNothingButTheCountCarriesOver) {
    // The count reaches 7 in frame 6 and is kept over the pause, so the single frame 10 completes
    // the eight, moves the cursor and sets the count to 0. Frames 20 to 27 then make a full eight,
    // and the second step comes in frame 27.
    headless::hold_key(kit::KEY_DOWN, 0, 6);    // seven frames: no step
    headless::hold_key(kit::KEY_DOWN, 10, 10);  // the eighth held frame
    headless::hold_key(kit::KEY_DOWN, 20, 27);  // a fresh count of eight
    headless::close_window_at_frame(30);
    menu_screen();

    ASSERT_EQ(cursor_after.size(), 30u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(cursor_after[k], 0) << k;
    EXPECT_EQ(repeat_after[6], 7);
    EXPECT_EQ(repeat_after[9], 7);  // released, but kept
    EXPECT_EQ(cursor_after[10], 1);
    EXPECT_EQ(repeat_after[10], 0);
    EXPECT_EQ(cursor_after[26], 1);
    EXPECT_EQ(cursor_after[27], 2);
}

// cursor_changes is a flat list of pairs: 7, 1, 15, 2 means the cursor became 1 in frame 7 and 2
// in frame 15.
struct RepeatCase {
    const char* name;
    bool menu;
    std::vector<int> keys;
    int last_frame;  // held from frame 0 to this one
    std::vector<int> cursor_changes;  // frame, cursor, frame, cursor ...
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class ScreensKeyRepeat : public Screens, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(ScreensKeyRepeat, StepsOnEveryEighthHeldTest) {
    const RepeatCase& c = GetParam();
    for (int key : c.keys) headless::hold_key(key, 0, c.last_frame);
    // The window closes a few frames after the keys are released, so a step in the last held frame
    // is still presented and recorded, and a late extra step would show.
    headless::close_window_at_frame(c.last_frame + 3);
    if (c.menu)
        menu_screen();
    else
        difficulty_screen(false);

    // Only changes are kept. The cursor starts at 0, so a step that never came leaves the list
    // short.
    std::vector<int> changes;
    int previous = 0;
    for (int k = 0; k < static_cast<int>(cursor_after.size()); ++k)
        if (cursor_after[k] != previous) {
            changes.push_back(k);
            changes.push_back(cursor_after[k]);
            previous = cursor_after[k];
        }
    EXPECT_EQ(changes, c.cursor_changes);
}

// The key tests of a screen share one count. With Down and Up held, the menu counts two a frame
// and reaches eight in frame 3, on the Up test, so the cursor goes from 0 back to 2; frame 7
// repeats this and gives 1. Wrapping works both ways: 2 to 0 in the menu, 0 to 4 on the difficulty
// screen.
INSTANTIATE_TEST_SUITE_P(
    Cursor, ScreensKeyRepeat,
    ::testing::Values(
        RepeatCase{"menu_down_wraps", true, {kit::KEY_DOWN}, 23, {7, 1, 15, 2, 23, 0}},
        RepeatCase{"menu_up", true, {kit::KEY_UP}, 15, {7, 2, 15, 1}},
        RepeatCase{"menu_both_count_twice", true, {kit::KEY_DOWN, kit::KEY_UP}, 7, {3, 2, 7, 1}},
        RepeatCase{"difficulty_down", false, {kit::KEY_DOWN}, 39, {7, 1, 15, 2, 23, 3, 31, 4, 39, 0}},
        RepeatCase{"difficulty_right", false, {kit::KEY_RIGHT}, 7, {7, 1}},
        RepeatCase{"difficulty_left_wraps", false, {kit::KEY_LEFT}, 15, {7, 4, 15, 3}},
        RepeatCase{"difficulty_up", false, {kit::KEY_UP}, 7, {7, 4}},
        // Down and Right are one test, so together they count once.
        RepeatCase{"difficulty_down_and_right", false, {kit::KEY_DOWN, kit::KEY_RIGHT}, 7, {7, 1}},
        RepeatCase{"difficulty_down_and_up", false, {kit::KEY_DOWN, kit::KEY_UP}, 3, {3, 4}},
        RepeatCase{"difficulty_right_and_left", false, {kit::KEY_RIGHT, kit::KEY_LEFT}, 7, {3, 4, 7, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screens, RetryWithoutChartStaysGreyAndOnlyRemovesTheTemporaryWav) {
    write_file("song.wav", "RIFF");
    // A second WAV in the same directory shows that only the file named by wav_path is removed.
    write_file("other.wav", "RIFF");
    game.wav_path = "song.wav";
    game.wav_is_temporary = true;
    game.chart_ready = false;
    game.menu_cursor = 1;
    // Return is held for four frames. Without a chart each of these leaves the menu running, but
    // the temporary file still goes.
    headless::hold_key(kit::KEY_RETURN, 5, 8);
    headless::close_window_at_frame(60);
    menu_screen();

    EXPECT_EQ(headless::frame_number(), 60);  // Return did not end the menu
    EXPECT_EQ(game.quit_request, -1);
    EXPECT_EQ(game.menu_cursor, 1);
    EXPECT_FALSE(fs::exists("song.wav"));
    EXPECT_TRUE(fs::exists("other.wav"));
    for (int k = 0; k < 60; ++k) {
        const Frame& frame = headless::frames()[k];
        // Without a chart Retry takes no part in the fade: it is 100 in the very first frame, when
        // the other items are at 5, and it stays there although the cursor is on it.
        EXPECT_EQ(grey_in(frame, "Retry"), 100) << k;
        int level = std::min(5 * (k + 1), 255);
        EXPECT_EQ(grey_in(frame, "Music Select"), std::min(level, 100)) << k;
    }
}

// returns tells whether Return ends the menu; file_kept tells whether song.wav is still there
// afterwards.
struct ReturnCase {
    const char* name;
    int cursor;
    bool temporary;
    bool returns;
    bool file_kept;
};
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class ScreensMenuReturn : public Screens, public ::testing::WithParamInterface<ReturnCase> {};

// The WAV file at wav_path goes only when the game made it; a WAV the player
// chose is never touched.
TEST_P(ScreensMenuReturn, RemovesOnlyATemporaryWav) {
    const ReturnCase& c = GetParam();
    write_file("song.wav", "RIFF");
    game.wav_path = "song.wav";
    game.wav_is_temporary = c.temporary;
    game.menu_cursor = c.cursor;
    headless::hold_key(kit::KEY_RETURN, 4, 4);
    // Ends the case in which Return does not leave the menu. The frame number then tells the two
    // apart: 4 for Return, 20 for the closed window.
    headless::close_window_at_frame(20);
    menu_screen();
    EXPECT_EQ(headless::frame_number(), c.returns ? 4 : 20);
    EXPECT_EQ(game.quit_request, c.returns ? 0 : -1);
    EXPECT_EQ(game.menu_cursor, c.cursor);
    EXPECT_EQ(fs::exists("song.wav"), c.file_kept);
}

// Retry with a chart and End are not in this table. The first needs real records to restore and
// the second ends the process, so each has its own test.
INSTANTIATE_TEST_SUITE_P(Menu, ScreensMenuReturn,
                         ::testing::Values(ReturnCase{"music_select_temporary", 0, true, true, false},
                                           ReturnCase{"music_select_players_wav", 0, false, true, true},
                                           ReturnCase{"retry_no_chart_players_wav", 1, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A temporary file that no longer exists must not hold up the menu: Return in the very first frame
// still leaves it normally.
TEST_F(Screens, MusicSelectWithTheTemporaryWavAlreadyGone) {
    game.wav_path = "gone.wav";
    game.wav_is_temporary = true;
    headless::hold_key(kit::KEY_RETURN, 0, 0);
    menu_screen();
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(game.menu_cursor, 0);
    EXPECT_EQ(headless::frame_number(), 0);
}

// Makes a record as it stands before play, with each current field equal to its initial twin. The
// image is taken from slot kind - 1, so kind must be 1 to 6: kind 5 uses bullet_images[4].
Bullet placed_record(int kind, float x, float y, float angle, float time, bool redirect) {
    Bullet b{};
    b.kind = b.initial_kind = kind;
    b.image = game.bullet_images[kind - 1];
    b.x = b.initial_x = b.origin_x = x;
    b.y = b.initial_y = b.origin_y = y;
    b.angle = b.initial_angle = angle;
    b.time = b.initial_time = time;
    b.redirect = b.initial_redirect = redirect;
    b.speed = 3.0f;
    return b;
}

TEST_F(Screens, RetryWithChartRestoresEveryRecordAndKeepsTheWav) {
    write_file("song.wav", "RIFF");
    game.wav_path = "song.wav";
    game.wav_is_temporary = true;
    game.chart_ready = true;
    game.menu_cursor = 1;
    game.bar_position = 37;
    // Two records kept of the three the analysis wrote: exactly the block
    // Retry may touch.
    game.ene_count = 3;
    game.ene = static_cast<Bullet*>(std::malloc(2 * sizeof(Bullet)));
    // These copies are never changed and serve as the expected state after Retry.
    const Bullet placed[2] = {placed_record(5, 500.0f, 200.0f, 3.0f, 1.5f, true),
                              placed_record(2, 500.0f, 300.0f, 2.5f, 2.25f, false)};
    for (int i = 0; i < 2; ++i) {
        game.ene[i] = placed[i];
        Bullet& b = game.ene[i];
        // Moves the current values, origin included, away from the initial ones. Retry therefore
        // has to write each field back; one it forgot would keep its changed value.
        b.x -= 300;
        b.y -= 170;
        b.origin_x = b.x;
        b.origin_y = b.y;
        b.angle = -1.0f;
        b.time = -1.0f;
    }
    // Only the first record changes kind and redirect flag. The second shows that an unredirected
    // record comes through the restore with its kind intact.
    game.ene[0].set_kind(4, 3);  // redirected on the way
    game.ene[0].redirect = false;

    headless::hold_key(kit::KEY_RETURN, 2, 10);
    menu_screen();

    // Retry acts on the first frame that sees Return; the key being held on until frame 10 does
    // not matter.
    EXPECT_EQ(headless::frame_number(), 2);
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(game.menu_cursor, 1);
    EXPECT_EQ(game.bar_position, 0);
    // wav_is_temporary is set, yet the file stays. Music Select, End and Retry without a chart all
    // remove it in that case.
    EXPECT_TRUE(fs::exists("song.wav"));
    for (int i = 0; i < 2; ++i) {
        const Bullet& b = game.ene[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.x, placed[i].x);
        EXPECT_EQ(b.y, placed[i].y);
        EXPECT_EQ(b.origin_x, placed[i].x);
        EXPECT_EQ(b.origin_y, placed[i].y);
        EXPECT_EQ(b.angle, placed[i].angle);
        EXPECT_EQ(b.time, placed[i].time);
        EXPECT_EQ(b.kind, placed[i].kind);
        EXPECT_EQ(b.image, placed[i].image);
        EXPECT_EQ(b.redirect, placed[i].redirect);
    }
    // The test made this block itself, so it frees it and clears the pointer to keep later code
    // from using it.
    std::free(game.ene);
    game.ene = nullptr;
}

TEST_F(Screens, EndRemovesTheTemporaryWavThenShutsDown) {
    write_file("song.wav", "RIFF");
    game.wav_path = "song.wav";
    game.wav_is_temporary = true;
    game.menu_cursor = 2;
    headless::hold_key(kit::KEY_RETURN, 3, 3);
    // The menu runs in a child process because it does not return from End. The file it removes is
    // gone here as well, but changes to game are not seen.
    EXPECT_EXIT(menu_screen(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists("song.wav"));
}

TEST_F(Screens, EscapeOnTitleOrMenuEndsTheProgram) {
    // One key setting serves both checks: each screen runs in a child process that starts from the
    // same unchanged state, at frame 0.
    headless::hold_key(kit::KEY_ESCAPE, 2, 2);
    EXPECT_EXIT(title_screen(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(menu_screen(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Screens, DifficultyReturnSetsDifficultyAndReuse) {
    for (bool reuse : {false, true}) {
        // Clears the keys and the frame count of the first round, so the second again reaches
        // Return at frame 17.
        headless::reset();
        // Starts as the opposite of the expected value, so the check fails if the screen never
        // writes the flag.
        game.chart_ready = !reuse;
        game.menu_cursor = 1;  // as after Retry
        // Sixteen held frames make two steps. The screen starts from the cursor it finds, so 1
        // becomes 3, and Return stores that as the difficulty.
        headless::hold_key(kit::KEY_RIGHT, 0, 15);
        headless::hold_key(kit::KEY_RETURN, 17, 17);
        difficulty_screen(reuse);
        EXPECT_EQ(headless::frame_number(), 17);
        EXPECT_EQ(game.quit_request, 0);
        EXPECT_EQ(game.difficulty, 3);
        EXPECT_EQ(game.chart_ready, reuse);
    }
}

// Escape backs out of the difficulty screen; its holding loop keeps the
// difficulty texts up while Escape is held, and the title that follows is
// not left by that key.
TEST_F(Screens, EscapeOnDifficultyGoesBackToTitleThroughTheHoldingScreen) {
    game.menu_cursor = 2;
    headless::hold_key(kit::KEY_ESCAPE, 5, 20);
    headless::hold_key(kit::KEY_RETURN, 30, 30);
    difficulty_screen(false);
    EXPECT_EQ(game.quit_request, -1);
    EXPECT_EQ(headless::frame_number(), 5);
    // Read back from game and not worked out, because the holding screen must keep whatever level
    // the screen was left with.
    int level = game.fade_level;

    wait_difficulty_escape();
    EXPECT_EQ(game.quit_request, 0);
    // The holding loop presents frames 5 to 20 while Escape is down and returns at 21, the first
    // frame with the key up.
    EXPECT_EQ(headless::frame_number(), 21);
    EXPECT_EQ(game.fade_level, level);
    for (int k = 5; k < 21; ++k) {
        const Frame& frame = headless::frames()[k];
        expect_background_first(frame);
        // Normal is at cursor 2 and keeps the full level; the items beside it are limited to 100.
        EXPECT_EQ(grey_in(frame, "Normal"), level);
        EXPECT_EQ(grey_in(frame, "Hard"), std::min(level, 100));
    }

    game.fade_level = 0;
    game.fade_falling = false;
    // Escape on the title ends the whole program. Had the holding loop returned early, the process
    // would exit here and never reach Return at frame 30.
    title_screen();
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(headless::frame_number(), 30);
}

TEST_F(Screens, ReturnHeldAfterTheTitleDoesNotSelectAMenuItem) {
    write_file("song.wav", "RIFF");
    game.wav_path = "song.wav";
    game.wav_is_temporary = true;
    // One long press covers the Return that leaves the title and the 27 frames after it.
    headless::hold_key(kit::KEY_RETURN, 3, 30);
    headless::close_window_at_frame(45);

    title_screen();
    ASSERT_EQ(headless::frame_number(), 3);
    int level = game.fade_level;
    // Presents frames 3 to 30 with the title text frozen, so the menu starts with Return up.
    wait_title_release();
    EXPECT_EQ(headless::frame_number(), 31);
    for (int k = 3; k < 31; ++k) EXPECT_EQ(grey_in(headless::frames()[k], "Push Enter"), level) << k;
    EXPECT_EQ(game.fade_level, level);

    // Cursor 0 makes a leftover Return visible: Music Select would end the menu and delete the
    // temporary WAV. The closed window at frame 45 and the file still in place show that neither
    // happened.
    game.menu_cursor = 0;
    game.fade_level = 0;
    game.fade_falling = false;
    menu_screen();
    EXPECT_EQ(game.quit_request, -1);  // ran until the window closed
    EXPECT_EQ(headless::frame_number(), 45);
    EXPECT_TRUE(fs::exists("song.wav"));
}

TEST_F(Screens, MenuHoldingScreenKeepsTheMenuUp) {
    game.chart_ready = true;
    game.menu_cursor = 1;
    // A level between 100 and 255 tells the highlighted item from the others, 120 against 100, and
    // shows that the holding loop does not go on with the fade.
    game.fade_level = 120;
    headless::hold_key(kit::KEY_RETURN, 0, 4);
    wait_menu_release();
    EXPECT_EQ(headless::frame_number(), 5);
    const Frame& frame = headless::frames()[4];
    expect_background_first(frame);
    EXPECT_EQ(grey_in(frame, "Retry"), 120);
    EXPECT_EQ(grey_in(frame, "Music Select"), 100);
    EXPECT_EQ(game.fade_level, 120);
}

TEST_F(Screens, HoldingScreensReturnAtOnceWhenTheKeyIsUp) {
    game.quit_request = 0;
    wait_title_release();
    wait_menu_release();
    // wait_difficulty_escape clears quit_request even when Escape is already up and its loop never
    // runs.
    game.quit_request = -1;
    wait_difficulty_escape();
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(headless::frame_number(), 0);
    // No message pump means that the key is tested before anything else in the loop.
    EXPECT_EQ(headless::pump_count(), 0);
}

// run is a std::function so that plain screen functions and the lambda that supplies an argument
// fit in one table.
struct EndCase {
    const char* name;
    std::function<void()> run;
    int held_key;  // 0: none
    // -1 for each screen but the Escape holding loop, which clears quit_request on its way out
    // even if the window was closed.
    int quit_after_close;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ScreensEnd : public Screens, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScreensEnd, EndsWhenTheWindowIsClosed) {
    const EndCase& c = GetParam();
    // The holding loops run only while their key is down; without it they would return at frame 0
    // and never meet the closed window.
    if (c.held_key) headless::hold_key(c.held_key, 0, 1000);
    headless::close_window_at_frame(6);
    c.run();
    EXPECT_EQ(headless::frame_number(), 6);
    EXPECT_EQ(game.quit_request, c.quit_after_close);
}

TEST_P(ScreensEnd, EndsWhenClearingFails) {
    const EndCase& c = GetParam();
    if (c.held_key) headless::hold_key(c.held_key, 0, 1000);
    headless::fail_clear_at_frame(4);
    c.run();
    EXPECT_EQ(headless::frame_number(), 4);
    // Unlike a closed window, a failed clear leaves quit_request at 0 for every screen in the
    // table.
    EXPECT_EQ(game.quit_request, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Every, ScreensEnd,
    ::testing::Values(EndCase{"title", title_screen, 0, -1},
                      EndCase{"title_release", wait_title_release, kit::KEY_RETURN, -1},
                      EndCase{"menu", menu_screen, 0, -1},
                      EndCase{"menu_release", wait_menu_release, kit::KEY_RETURN, -1},
                      EndCase{"difficulty", [] { difficulty_screen(false); }, 0, -1},
                      EndCase{"difficulty_escape", wait_difficulty_escape, kit::KEY_ESCAPE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screens, ChoosingScreensLeaveAtOnceOnAClosedWindow) {
    // The window is closed before the first frame, so each of the three screens has to notice this
    // before presenting anything.
    headless::close_window_now();
    title_screen();
    menu_screen();
    difficulty_screen(true);
    EXPECT_EQ(game.quit_request, -1);
    EXPECT_EQ(headless::frame_number(), 0);
    // The argument true is stored only when Return picks a difficulty, so a screen left through a
    // closed window does not mark the chart as ready.
    EXPECT_FALSE(game.chart_ready);
}

}  // namespace
