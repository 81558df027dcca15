// The preparation benchmark of the Windows build (run under Wine by
// bench/wine/prepare_wine.sh): what the player waits for between Return on
// the difficulty screen and the first play frame, in the game's real window
// with the renderer the game chooses. The Linux bench (prepare_window.cpp)
// measures the same on Linux; its songs come from the same generator.
//
//   bench_prepare_window songs FOLDER
//       writes FOLDER\five_minutes.wav and FOLDER\five_minutes_vbr.mp3
//   bench_prepare_window window SONG WORK_FOLDER
//       one preparation of SONG in the window (the converted WAV goes to
//       WORK_FOLDER), then three seconds of play; prints one line:
//       renderer=NAME vsync=0|1 progress_vsync=0|1 seconds=S records=N
//       levels=N data_bytes=N played=0|1 presented=N shown=N play_fps=F
//       (vsync: the renderer's vsync for play frames; progress_vsync: vsync
//       was still on while the progress frames came; presented and shown:
//       the progress frames; play_fps: frames a second of the play after)
#define _USE_MATH_DEFINES
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "bench_music.h"
#include "bench_window.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "kit/kit.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/window.h"
#include "music/music_input.h"
#include "music/wav_header.h"

#include <direct.h>

namespace {

constexpr int SONG_SECONDS = 300;
constexpr int PLAY_SECONDS = 3;

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int make_songs(const std::string& folder) {
    const std::string wav = folder + "\\five_minutes.wav", mp3 = folder + "\\five_minutes_vbr.mp3";
    if (!bench_music::write_song(wav, SONG_SECONDS) || !bench_music::encode_mp3(wav, mp3, true)) {
        std::fprintf(stderr, "could not make the benchmark songs in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

int prepare_in_window(const char* song, const char* work_folder) {
    if (_chdir(work_folder) != 0) return 3;  // the converted WAV goes here
    if (const int failed = bench_window::open_at_difficulty_screen()) return failed;

    kit::sdl::Window& v = kit::sdl::window();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(v.renderer, &info);
    const std::string renderer = info.name ? info.name : "?";
    // SDL's software renderer names vsync among its features whatever it is
    // asked for, and never waits for the display.
    const bool software = renderer == "software";
    const bool vsync = kit::sdl::pacing().vsync && !software;
    const long presented_before = kit::sdl::frame_counters().given, shown_before = kit::sdl::frame_counters().shown;

    game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
    chosen_path_buffer = song;
    chosen_path = chosen_path_buffer.c_str();
    const double start = now_s();
    const bool made = analyze_music();
    const double seconds = now_s() - start;
    if (!made) return 5;
    // Before the next present turns it back on.
    SDL_GetRendererInfo(v.renderer, &info);
    const bool progress_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software;
    const long presented = kit::sdl::frame_counters().given - presented_before;
    const long shown = kit::sdl::frame_counters().shown - shown_before;
    const long long data_bytes = data_size;

    // The play's first seconds: the music plays while frames are drawn.
    kit::play_sound(game.music_sound);
    const std::uint32_t white = kit::pack_color(255, 255, 255);
    const double play_start = now_s();
    int frames = 0;
    for (int frame = 0; frame < PLAY_SECONDS * 60 && kit::pump_messages() != -1; ++frame) {
        kit::clear_screen();
        kit::draw_box(0, 0, 640, 480, kit::pack_color(0, 0, 40), true);
        kit::draw_text(10, 10, "Score 5000", white, 0);
        kit::present();
        ++frames;
    }
    const double play_fps = frames / (now_s() - play_start);
    const bool played = kit::sound_playing(game.music_sound) == 1;
    kit::stop_sound(game.music_sound);
    if (game.wav_is_temporary) std::remove(game.wav_path.c_str());
    kit::shutdown();
    std::printf("renderer=%s vsync=%d progress_vsync=%d seconds=%.6f records=%d levels=%d data_bytes=%lld "
                "played=%d presented=%ld shown=%ld play_fps=%.1f\n",
                renderer.c_str(), vsync ? 1 : 0, progress_vsync ? 1 : 0, seconds, game.ene_count, game.bar_count,
                data_bytes, played ? 1 : 0, presented, shown, play_fps);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "songs") == 0) return make_songs(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "window") == 0) return prepare_in_window(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s songs FOLDER | window SONG WORK_FOLDER\n", argv[0]);
    return 2;
}
