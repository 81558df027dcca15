// The headless side of the preparation benchmark (prepare_window.cpp): one
// analyze_music of the WAV file given, on the headless kit, in a fresh
// process. Prints "seconds records levels" on one line.
//   bench_prepare_headless SONG.wav
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "analysis/analysis.h"
#include "kit/headless/headless.h"
#include "music/music_input.h"
#include "core/game_state.h"
#include "field/bullet.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SONG.wav\n", argv[0]);
        return 2;
    }
    headless::reset();
    headless::set_frame_history(4);
    game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
    chosen_path_buffer = argv[1];
    chosen_path = chosen_path_buffer.c_str();

    auto start = std::chrono::steady_clock::now();
    bool made = analyze_music();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!made) return 1;
    std::printf("%.6f %d %d\n", seconds, game.ene_count, game.bar_count);
    return 0;
}
