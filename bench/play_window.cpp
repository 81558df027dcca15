// What a play frame costs in the real SDL window (run it under Xvfb, or on a
// desktop; the Windows build under Wine, bench/wine/play_wine.sh): a dense
// chart made by the game's own formations, one per analysis block, with the
// sweep every fourth block; the play's own frame (logic, drawing, present)
// for 20 seconds, started where the chart is busiest. Reports the renderer,
// the frames' median and 95th percentile (paced to 60 Hz, so 16.7 ms when
// the frame keeps up), and the process's CPU time per frame: the frame's
// cost, the pacing's sleep left out.
//   bench_play_window [SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
// Two calls of kernel32, declared here: windows.h's macros clash with the
// kit's own names.
extern "C" __declspec(dllimport) void* __stdcall GetCurrentProcess();
extern "C" __declspec(dllimport) int __stdcall GetProcessTimes(void*, unsigned long long*, unsigned long long*,
                                                               unsigned long long*, unsigned long long*);
#else
#include <sys/resource.h>
#endif

#include <SDL.h>

#include "analysis/analysis.h"
#include "analysis/formations.h"
#include "core/blocks.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "field/intro.h"
#include "field/scoring.h"
#include "field/ship.h"
#include "kit/kit.h"
#include "shell/program.h"

namespace {

constexpr int CHART_RECORDS = 15000;
constexpr double BLOCK_PEAKS[] = {55, 47, 8, 42, 38, 55, 33, 47, 8, 55};

double cpu_seconds() {
#ifdef _WIN32
    // times in 100 ns
    unsigned long long created = 0, ended = 0, kernel = 0, user = 0;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0.0;
    return static_cast<double>(kernel + user) * 1e-7;
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
#endif
}

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void make_chart() {
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * (CHART_RECORDS + 64)));
    if (!game.ene) std::abort();
    ene_used = 0;
    sweep_allowed = true;
    for (int k = 1; ene_used < CHART_RECORDS + 1; ++k) {
        const int p = k * BLOCK_SAMPLES;
        if (add_block_formation(p, BLOCK_PEAKS[k % 10], 60.0)) sweep_allowed = false;
        if (p % 16384 == 0) {
            if (sweep_allowed && ene_used < CHART_RECORDS + 1) add_sweep_formation(p);
            sweep_allowed = true;
        }
    }
    game.ene_count = CHART_RECORDS + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    kit::set_window_mode(true);
    kit::set_window_title("ソナベル ver1.3");
    if (kit::init() == -1 || kit::set_draw_target_back() == -1) return 1;
    game.field_image = kit::load_image("Resorce\\BGI.png");
    init_field();
    make_chart();
    game.bar_levels.assign(1024 * 300, 0);
    for (std::size_t i = 0; i < game.bar_levels.size(); ++i) game.bar_levels[i] = static_cast<std::int8_t>(i * 7 % 13);
    game.bar_count = static_cast<int>(game.bar_levels.size()) - 10;
    game.song_name = "ベンチマークの歌.mp3";
    game.difficulty = 0;  // Movie: the ship is never hit, the play goes on
    start_play(game.song_name);
    game.play_clock = 30.0f;  // well into the chart: many bullets on the field

    SDL_RendererInfo info{};
    // the game's window is SDL's first (main_window is the native handle on
    // Windows)
    SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(1)), &info);
    std::vector<double> periods;
    kit::present();
    const double cpu0 = cpu_seconds();
    double last = now_ms();
    const int frames = seconds * 60;
    for (int i = 0; i < frames; ++i) {
        if (kit::clear_screen() == -1) break;
        const int t0 = kit::clock_ms();
        if (!play_frame_logic()) break;
        kit::present();
        game.play_clock = advance_play_clock(game.play_clock, t0, kit::clock_ms());
        if (kit::pump_messages() == -1) break;
        const double t = now_ms();
        periods.push_back(t - last);
        last = t;
    }
    const double cpu = cpu_seconds() - cpu0;
    kit::shutdown();
    if (periods.empty()) return 2;
    std::vector<double> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    std::printf("renderer %s, %zu frames: median %.2f ms, 95th percentile %.2f ms; CPU %.2f ms a frame\n",
                info.name ? info.name : "?", periods.size(), sorted[sorted.size() / 2],
                sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)], cpu * 1000.0 / periods.size());
    return 0;
}
