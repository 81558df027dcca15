// Whole game cycles on the headless kit: title, menu, dialog, difficulty,
// analysis, play, result and back, driven by keys the way a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "support/wav_writer.h"
#include "support/world.h"

namespace {

bool has_text_at(const headless::Frame& f, int x, int y, const std::string& prefix = "") {
    for (const headless::DrawOp* t : headless::texts(f))
        if (t->x1 == x && t->y1 == y && t->text.rfind(prefix, 0) == 0) return true;
    return false;
}

// Plays one cycle on the chosen file: Return pulses through the screens,
// the music "ends" as soon as the play has begun, and Escape on the title
// after the result screen ends the program. Leaves marker files that the
// test reads after the program has exited: "played" once a play frame was
// presented, "bullets" once a chart bullet was drawn, "result" for the
// result screen.
void play_one_cycle(const std::string& song) {
    headless::queue_dialog_answer(song);
    headless::set_clock_step_per_read(16);  // each play frame takes 16 ms to draw
    bool analysed = false, result_seen = false, title_after_result = false, stopped = false;
    headless::on_present([&](int) {
        const headless::Frame& f = headless::frames().back();
        if (has_text_at(f, 280, 180, "解析中")) analysed = true;
        bool play_frame = has_text_at(f, 180, 0);
        if (analysed && play_frame) {
            write_file("played", "");
            for (const headless::DrawOp& op : f.ops)
                if (op.kind == headless::DrawOp::IMAGE && op.image_path.find("Bullet_") != std::string::npos)
                    write_file("bullets", "");
            if (!stopped) {
                headless::set_sound_playing(game.music_sound, 0);
                stopped = true;
            }
        }
        if (has_text_at(f, 190, 250, "あなたのスコアは")) {
            result_seen = true;
            write_file("result", "");
        }
        if (result_seen && has_text_at(f, 265, 380, "Push Enter")) title_after_result = true;
    });
    headless::set_key_function([&](int code, int frame) {
        if (title_after_result) return code == kit::KEY_ESCAPE;
        return code == kit::KEY_RETURN && frame % 12 < 2;
    });
    run_game();
}

}  // namespace

using CycleDeathTest = WorldTest;

TEST_F(CycleDeathTest, SilentMusicPlaysAsAnEmptyChart) {
    // Two seconds of silence: the analysis writes no record at all.
    write_file("silence.wav", wav_bytes(std::vector<std::int16_t>(176400, 0)));
    EXPECT_EXIT(play_one_cycle((dir / "silence.wav").string()), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists("played"));
    EXPECT_TRUE(std::filesystem::exists("result"));
    EXPECT_FALSE(std::filesystem::exists("bullets"));
}

TEST_F(CycleDeathTest, ALoudSongPlaysItsChartAndReachesTheResult) {
    std::vector<std::int16_t> samples(44100 * 2 * 6);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(i * 0.05) + 7000 * std::sin(i * 0.31));
    write_file("loud.wav", wav_bytes(samples));
    EXPECT_EXIT(play_one_cycle((dir / "loud.wav").string()), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists("played"));
    EXPECT_TRUE(std::filesystem::exists("bullets"));
    EXPECT_TRUE(std::filesystem::exists("result"));
}

namespace {

bool is_title(const headless::Frame& f) { return has_text_at(f, 265, 380, "Push Enter"); }
bool is_menu(const headless::Frame& f) { return has_text_at(f, 250, 380, "Music Select"); }
bool is_difficulty(const headless::Frame& f) { return has_text_at(f, 160, 400, "Movie"); }
bool is_play(const headless::Frame& f) { return has_text_at(f, 180, 0); }

}  // namespace

// Music that the mixer cannot load would play silently and never end: the
// player is told, the cycle goes back to the title with no chart ready, and
// the temporary WAV file is gone (the player's own WAV stays).
TEST_F(CycleDeathTest, MusicTheMixerCannotLoadIsReportedAndLeavesNothingBehind) {
    std::vector<std::int16_t> samples(44100 * 2 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.07));
    Mp3Spec mp3;
    mp3.seconds_x10 = 30;
    write_file("own.wav", wav_bytes(samples));
    write_file("tune.mp3", mp3_bytes(mp3));
    for (const char* song : {"own.wav", "tune.mp3"}) {
        SCOPED_TRACE(song);
        std::filesystem::remove("played");
        std::filesystem::remove("back at the title");
        const std::string path = (dir / song).string();
        auto run = [&] {
                headless::fail_sound_load(path);
                headless::queue_dialog_answer(path);
                bool told = false;
                headless::on_present([&](int) {
                    const headless::Frame& f = headless::frames().back();
                    if (is_play(f)) write_file("played", "");
                    if (!told && !headless::message_boxes().empty() && is_title(f)) {
                        told = true;
                        write_file("back at the title", game.chart_ready ? "chart ready" : "no chart");
                        if (std::filesystem::exists("tune.wav")) write_file("tune.wav left", "");
                    }
                });
                headless::set_key_function([&](int code, int frame) {
                    if (told) return code == kit::KEY_ESCAPE;
                    // Lost somewhere: short Escape taps lead out of any screen.
                    if (frame > 3000) return code == kit::KEY_ESCAPE && frame % 20 < 2;
                    return code == kit::KEY_RETURN && frame % 12 < 2;
                });
                run_game();
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "音楽ファイルを再生できません");
        EXPECT_FALSE(std::filesystem::exists("played"));
        EXPECT_EQ(read_file("back at the title"), "no chart");
        EXPECT_FALSE(std::filesystem::exists("tune.wav left"));
        EXPECT_FALSE(std::filesystem::exists("tune.wav"));
        EXPECT_EQ(read_file("own.wav"), wav_bytes(samples));
    }
}

// A menu whose screen could not be cleared returns with its cursor where it
// was. With no chart to retry (none analysed yet, or the last Music Select
// cancelled) the cycle plays nothing and goes back to the title; "End"
// likewise leads to no play.
TEST_F(CycleDeathTest, AMenuLeftWithoutAChoicePlaysNothing) {
    for (int cursor : {1, 2}) {
        SCOPED_TRACE(cursor);
        for (const char* marker : {"difficulty", "played", "back at the title"}) std::filesystem::remove(marker);
        auto run = [&] {
                bool menu_seen = false, failed = false, back = false;
                headless::on_present([&](int) {
                    const headless::Frame& f = headless::frames().back();
                    if (is_difficulty(f)) write_file("difficulty", "");
                    if (is_play(f)) write_file("played", "");
                    if (is_menu(f)) menu_seen = true;
                    if (is_menu(f) && game.menu_cursor == cursor && !failed) {
                        headless::fail_next_clears(1);
                        failed = true;
                    } else if (failed && !back && is_title(f)) {
                        back = true;
                        write_file("back at the title", "");
                    }
                });
                headless::set_key_function([&](int code, int frame) {
                    if (back) return code == kit::KEY_ESCAPE;
                    // Lost somewhere: short Escape taps lead out of any screen.
                    if (frame > 3000) return code == kit::KEY_ESCAPE && frame % 20 < 2;
                    if (!menu_seen) return code == kit::KEY_RETURN && frame % 12 < 2;
                    return code == kit::KEY_DOWN && !failed;
                });
                run_game();
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
        EXPECT_TRUE(std::filesystem::exists("back at the title"));
        EXPECT_FALSE(std::filesystem::exists("difficulty"));
        EXPECT_FALSE(std::filesystem::exists("played"));
    }
}
