// The analysis' progress screen in the real window: one frame per block that
// never sleeps for the 60 Hz pacing, the last one shown, and a window closed
// during the analysis ending it at the next block. (These run on the
// off-screen driver, which has no vsync to wait for.)
#include "core/blocks.h"
#include "sdl_fixture.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "analysis/analysis.h"
#include "music/music_input.h"
#include "core/game_state.h"
#include "field/bullet.h"

namespace {

constexpr int BLOCK = BLOCK_SAMPLES;

// A 44.1 kHz 16-bit stereo WAV of `seconds` of silence (a sparse file, so a
// long song costs no time to write).
void write_silent_song(const std::string& path, int seconds) {
    const std::uint32_t data = 44100u * 4u * static_cast<std::uint32_t>(seconds);
    auto put32 = [](std::ofstream& f, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i)));
    };
    {
        std::ofstream f(path, std::ios::binary);
        f.write("RIFF", 4);
        put32(f, 36 + data);
        f.write("WAVEfmt ", 8);
        const unsigned char fmt[] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
        f.write(reinterpret_cast<const char*>(fmt), sizeof fmt);
        f.write("data", 4);
        put32(f, data);
    }
    std::filesystem::resize_file(path, 44 + data);
}

class ProgressScreenTest : public SdlKitTest {
protected:
    void SetUp() override {
        SdlKitTest::SetUp();
        std::free(game.ene);
        game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
        ASSERT_NE(game.ene, nullptr);
    }
    void TearDown() override {
        std::free(game.ene);
        game.ene = nullptr;
        game.music_sound = -1;
        chosen_path = nullptr;
        SdlKitTest::TearDown();
    }
    void choose(const std::string& path) {
        chosen_path_buffer = path;
        chosen_path = chosen_path_buffer.c_str();
    }
    static int blocks_of(int seconds) { return (44100 * 2 * seconds + BLOCK - 1) / BLOCK; }
};

TEST_F(ProgressScreenTest, EveryBlockPresentsWithoutPacingAndTheLastFrameIsShown) {
    constexpr int SECONDS = 20;
    write_silent_song(temp.file("song.wav"), SECONDS);
    choose(temp.file("song.wav"));
    const auto before = kit::sdl_test::frame_counts();
    ASSERT_TRUE(analyze_music());
    const auto after = kit::sdl_test::frame_counts();
    EXPECT_EQ(after.presented - before.presented, blocks_of(SECONDS));
    EXPECT_EQ(after.pacing_waits, before.pacing_waits);
    EXPECT_NE(game.music_sound, -1);

    // The next pump after a display period puts the 100.00% frame, which the
    // back buffer still holds, in the window.
    EXPECT_EQ(kit::wait_ms(40), 0);
    EXPECT_TRUE(kit::sdl_test::frame_counts().newest_on_show);
    std::vector<std::uint32_t> shown = kit::sdl_test::read_front_buffer();
    EXPECT_EQ(shown, frame());
    int white = 0;  // the two lines of text, drawn in white
    for (int y = 180; y < 250; ++y)
        for (int x = 280; x < 400; ++x)
            if ((shown[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] & 0xFFFFFF) == 0xFFFFFF) ++white;
    EXPECT_GT(white, 50);
}

// The player closes the window while the progress screen runs: the analysis
// stops at the next block, returns the chart made so far, and the pump keeps
// reporting the closed window, so the game goes on to its end.
TEST_F(ProgressScreenTest, ClosingTheWindowEndsTheAnalysis) {
    constexpr int SECONDS = 300;
    write_silent_song(temp.file("long.wav"), SECONDS);
    choose(temp.file("long.wav"));
    const long start = kit::sdl_test::frame_counts().presented;
    std::atomic<long> closed_after{-1};
    std::atomic<bool> done{false};
    const Uint32 window_id = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(kit::main_window()));
    // The player: waits for the fifth progress frame, then closes the window.
    // The frames counted are those presented once the close is queued: the
    // analysis keeps presenting while this thread is between its look and
    // its push, more so on a busy machine.
    std::thread player([&] {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done && std::chrono::steady_clock::now() < limit) {
            if (kit::sdl_test::frame_counts().presented - start >= 5) {
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                close.window.windowID = window_id;
                if (SDL_PushEvent(&close) == 1) closed_after = kit::sdl_test::frame_counts().presented - start;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const bool made = analyze_music();
    done = true;
    player.join();
    ASSERT_GE(closed_after.load(), 5) << "the progress screen never reached its fifth frame";
    EXPECT_TRUE(made);  // with the records made so far
    const long frames = kit::sdl_test::frame_counts().presented - start;
    // The block being worked on when the close came may still present its
    // frame; the block after it sees the closed window first.
    EXPECT_LE(frames, closed_after.load() + 1);
    EXPECT_LT(frames, blocks_of(SECONDS));
    EXPECT_EQ(kit::pump_messages(), -1);
    EXPECT_NE(game.music_sound, -1);
}

}  // namespace
