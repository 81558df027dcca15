// Whole game cycles on the headless kit: title, menu, dialog, difficulty,
// analysis, play, result and back, driven by keys the way a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "shell/game_state.h"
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
