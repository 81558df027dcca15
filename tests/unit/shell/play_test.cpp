// The play loop: its clock, its frame order over the chart and its ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "field/ship.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "core/lifecycle.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "support/world.h"

namespace {

// Sets up what play() draws and plays with: six bullet images, the field image, a music handle,
// and a ship at rest on its goal point so that it does not move by itself. Tests that need a chart
// call make_chart afterwards.
class PlayTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < 6; ++i) game.bullet_images[i] = kit::load_image("bullet.png");
        game.field_image = kit::load_image("Resorce\\BGI.png");
        game.music_sound = kit::load_sound("song.wav", 3);
        game.song_name = "song.wav";
        game.difficulty = 2;
        ship.x = 100;
        ship.y = 220;
        ship.goal_x = 100;
        ship.goal_y = 220;
        ship.speed = 6;
        // The clock moves only when it is read, so timing here depends on the number of reads and
        // not on how fast the machine runs the test.
        headless::set_clock_step_per_read(16);
    }

    // A chart of n live records far from the ship, each with its own image
    // so the drawing order can be read back.
    void make_chart(int n) {
        // The block has room for n + 1 records because the loop leaves the last one unplayed.
        game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * (n + 1)));
        record_images.clear();
        for (int i = 0; i < n + 1; ++i) {
            Bullet& b = game.ene[i];
            // malloc leaves the memory unset, so the whole record is assigned before single fields
            // are given values.
            b = Bullet{};
            // Each record loads a file name of its own, so its handle can be traced back to one
            // index in record_images.
            b.image = kit::load_image(("record" + std::to_string(i) + ".png").c_str());
            record_images.push_back(b.image);
            b.kind = b.initial_kind = 6;
            b.x = b.initial_x = b.origin_x = 400;
            b.y = b.initial_y = b.origin_y = 400;
            // Just above zero: a frame at clock 0.0 comes too early for the record, while the next
            // frame at 0.046 is already past it.
            b.time = b.initial_time = 0.0001f;
            b.speed = 0;
        }
        // For n = 5 the count is 6 and records 0 to 4 are played.
        game.ene_count = n + 1;
    }

    // Turns a frame's image operations back into record indices, in drawing order. Images that are
    // not in record_images, such as the background, are left out.
    std::vector<int> bullet_draws(const headless::Frame& f) {
        std::vector<int> out;
        for (const headless::DrawOp& op : f.ops)
            if (op.kind == headless::DrawOp::IMAGE) {
                auto at = std::find(record_images.begin(), record_images.end(), op.image);
                if (at != record_images.end()) out.push_back(static_cast<int>(at - record_images.begin()));
            }
        return out;
    }
    std::vector<int> record_images;
};

}  // namespace

TEST(PlayClock, AdvancesByDrawingTimePlusAFixedStep) {
    reset_world();
    struct Case {
        float clock;
        int t0, t1;
        float expected;
        bool waits;
    } cases[] = {
        {0.0f, 100, 116, static_cast<float>(0.016 + 0.03 + 0.0), false},
        {1.25f, 0, 33, static_cast<float>(0.033 + 0.03 + static_cast<double>(1.25f)), false},
        {2.0f, 50, 51, static_cast<float>(static_cast<double>(2.0f) + 0.001), true},
        {2.0f, 50, 50, static_cast<float>(static_cast<double>(2.0f) + 0.001), true},
        {7.3f, 50, 52, static_cast<float>(0.002 + 0.03 + static_cast<double>(7.3f)), false},
    };
    // A frame that took 2 ms or more adds its drawing time plus 0.03 s: 100 to 116 gives 0.016 +
    // 0.03. A shorter one waits 1 ms and adds 0.001 s, without the 0.03. The results are compared
    // exactly, so the sum has to be made in double and narrowed to float once at the end.
    for (const Case& c : cases) {
        int waited = headless::waited_ms();
        EXPECT_EQ(advance_play_clock(c.clock, c.t0, c.t1), c.expected) << c.t0 << ".." << c.t1;
        EXPECT_EQ(headless::waited_ms() - waited, c.waits ? 1 : 0);
    }
}

TEST_F(PlayTest, VisitsEveryRecordButTheLastInIndexOrderEachFrame) {
    make_chart(5);  // ene_count = 6: records 0..4 are played
    headless::close_window_at_frame(3);
    play();
    ASSERT_EQ(headless::frames().size(), 3u);
    // The first frame runs at clock 0.0, before the records' time.
    EXPECT_EQ(bullet_draws(headless::frames()[0]), std::vector<int>{});
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(bullet_draws(headless::frames()[i]), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(game.quit_request, 0);  // the end of play waits Escape out and clears it
}

TEST_F(PlayTest, EndsOnTheHundredthFrameThatFindsTheMusicStoppedWithoutPresentingIt) {
    make_chart(1);
    int presented_in_play = 0;
    headless::on_present([&](int frame) {
        // stop_count is still 0 during play and rises when play ends, which separates play's
        // frames from those of the result screen.
        if (headless::sound(game.music_sound)->stop_count == 0) ++presented_in_play;
        if (frame == 9) headless::set_sound_playing(game.music_sound, 0);
    });
    // Play presents frames 0 to 108, so a Return from frame 120 on can only meet the result
    // screen.
    headless::hold_key(kit::KEY_RETURN, 120, 100000);  // leaves the result screen
    play();
    // Frames 0..9 presented while playing, then 99 counted frames presented;
    // the 100th counted frame is not presented. The alive player then sees
    // the result screen.
    EXPECT_EQ(presented_in_play, 10 + 99);
    // More frames than play presented means that the result screen did run.
    EXPECT_GT(headless::frame_number(), presented_in_play);
    EXPECT_EQ(game.end_countdown, 0);
    EXPECT_EQ(headless::sound(game.music_sound)->stop_count, 1);
    EXPECT_EQ(headless::font_size(), 16);
    EXPECT_EQ(headless::font_thickness(), 6);
}

TEST_F(PlayTest, PlayClockFollowsTheFrames) {
    make_chart(1);
    headless::close_window_at_frame(4);
    play();
    // Each frame reads the clock twice, 16 ms apart: 0.046 s a frame.
    float clock = 0.0f;
    // The value is narrowed to float after each frame, so rounding builds up as it does in the
    // game. A single product of 4 and 0.046 could differ in the last bits.
    for (int i = 0; i < 4; ++i) clock = static_cast<float>(0.016 + 0.03 + clock);
    EXPECT_EQ(game.play_clock, clock);
}

TEST_F(PlayTest, AMusicHandleInErrorNeverCountsDown) {
    make_chart(1);
    // An invalid handle is not taken for stopped music: after 300 frames the countdown still
    // stands at its full 100, and only the closed window ends play.
    game.music_sound = -1;
    headless::close_window_at_frame(300);
    play();
    EXPECT_EQ(headless::frame_number(), 300);
    EXPECT_EQ(game.end_countdown, 100);
}

TEST_F(PlayTest, EscapeEndsThePlayAndIsWaitedOut) {
    make_chart(1);
    int escape_reads_after_end = 0;
    // The Escape frame is not presented, so the frame number stays at 5 once play has ended.
    // stop_count therefore tells the press that ends play from the later reads that wait for
    // release; three of those report the key down and the fourth reports it up.
    headless::set_key_function([&](int code, int frame) {
        if (code != kit::KEY_ESCAPE) return false;
        if (frame < 5) return false;
        if (frame == 5 && headless::sound(game.music_sound)->stop_count == 0) return true;
        // Held on for three more reads after the play has ended.
        return ++escape_reads_after_end <= 3;
    });
    play();
    EXPECT_EQ(headless::frame_number(), 5);  // the Escape frame is not presented
    EXPECT_EQ(escape_reads_after_end, 4);
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(headless::sound(game.music_sound)->stop_count, 1);
}

TEST_F(PlayTest, StartPlaySetsTheScoreFieldsPerDifficulty) {
    // Indexed by difficulty, 0 to 4.
    const int penalties[] = {0, 1000, 2500, 5000, 10000};
    for (int d = 0; d < 5; ++d) {
        game.difficulty = d;
        // These values differ from the expected ones, so each field has to be written by
        // start_play for the checks to pass.
        game.score = 1;
        game.best_score = 99999;
        game.pending_points = 7;
        start_play("x.mp3");
        EXPECT_EQ(game.hit_penalty, penalties[d]);
        EXPECT_EQ(game.score, 5000);
        EXPECT_EQ(game.best_score, 0);
        EXPECT_EQ(game.pending_points, 0);
        EXPECT_EQ(game.game_over_index, 0);
        for (float r : game.direction_rates) EXPECT_EQ(r, 1.0f);
        for (int y : game.game_over_y) EXPECT_EQ(y, -100);
        // The letter at offset 8 is a string of its own: its terminator follows at offset 9.
        EXPECT_EQ(std::string(game.game_over_text + 8), "O");
        EXPECT_EQ(game.game_over_text[15], '\0');
        EXPECT_EQ(game.intro_state, 0);
        EXPECT_STREQ(game.intro_text, "x.mp3");
    }
}

// The line is the best score rounded down to a multiple of 5000, less 5000: 12345 gives 10000 -
// 5000 = 5000. The player is alive only with a score strictly above it, so 5001 lives and 5000
// does not. Below a best of 5000 the line is -5000, which a score of 0 clears.
TEST(GameOverLine, TrailsTheBestScoreInStepsOf5000) {
    reset_world();
    struct Case {
        int best, score, line;
        bool alive;
    } cases[] = {
        {0, 0, -5000, true},        {4999, 0, -5000, true},   {5000, 1, 0, true},
        {5000, 0, 0, false},        {12345, 5001, 5000, true}, {12345, 5000, 5000, false},
        {9999, 0, 0, false},        {10000, 5000, 5000, false},
    };
    for (const Case& c : cases) {
        game.best_score = c.best;
        game.score = c.score;
        EXPECT_EQ(game_over_line(), c.line) << c.best;
        EXPECT_EQ(is_alive(), c.alive) << c.best << " " << c.score;
    }
}

using ProgramDeathTest = WorldTest;

TEST_F(ProgramDeathTest, AClosedWindowEndsTheProgramWithStatus0) {
    headless::close_window_now();
    EXPECT_EXIT(run_game(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgramDeathTest, KitStartFailureEndsWithStatus1) {
    headless::fail_init(true);
    EXPECT_EXIT(run_game(), ::testing::ExitedWithCode(1), "");
    // The first failure is switched off again so that the second exit comes from the draw target
    // alone.
    headless::fail_init(false);
    headless::fail_draw_target(true);
    EXPECT_EXIT(run_game(), ::testing::ExitedWithCode(1), "");
}

TEST_F(ProgramDeathTest, ShutDownRemovesOnlyTheTemporaryWav) {
    write_file("Song.wav", "made by the game");
    game.wav_path = "Song.wav";
    game.wav_is_temporary = false;
    // EXPECT_EXIT runs the call in a child process. Changes to game made there are lost, but a
    // file removed there is gone for this process too, which is what the checks below rely on.
    EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists("Song.wav"));  // the player's own file
    game.wav_is_temporary = true;
    EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists("Song.wav"));
}
