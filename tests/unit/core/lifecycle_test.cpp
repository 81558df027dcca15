// The temporary WAV file is removed once, and only while it is the game's.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "core/lifecycle.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "shell/screens.h"
#include "support/world.h"

using TemporaryWavDeathTest = WorldTest;

TEST_F(TemporaryWavDeathTest, AFileMadeUnderTheSameNameAfterTheRemovalIsKept) {
    write_file("Song.wav", "converted");
    game.wav_path = "Song.wav";
    game.wav_is_temporary = true;
    game.menu_cursor = 1;  // "Retry" without a chart: only removes the file
    headless::hold_key(kit::KEY_RETURN, 0, 0);
    headless::close_window_at_frame(3);
    menu_screen();
    EXPECT_FALSE(std::filesystem::exists("Song.wav"));

    // The player saves a file of that name; quitting must not take it.
    write_file("Song.wav", "the player's own");
    EXPECT_EXIT(shut_down(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file("Song.wav"), "the player's own");
}

// The messages that end the game (memory, files) take the temporary WAV file
// with them, as the normal end does; a file the game did not make stays.
TEST_F(TemporaryWavDeathTest, EveryFatalEndRemovesTheTemporaryWav) {
    struct Case {
        const char* message;  // nullptr: the ends without a message
        bool temporary;
    };
    for (const Case& c : {Case{"eneのメモリが確保できません", true}, Case{nullptr, true}, Case{"ファイルを開けません", false}}) {
        SCOPED_TRACE(c.message ? c.message : "no message");
        write_file("Song.wav", "converted");
        game.wav_path = "Song.wav";
        game.wav_is_temporary = c.temporary;
        EXPECT_EXIT(fail_with_message(c.message), ::testing::ExitedWithCode(1), c.message ? c.message : "");
        EXPECT_EQ(std::filesystem::exists("Song.wav"), !c.temporary);
    }
}
