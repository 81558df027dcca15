// One frame of the play with a chart of 15,000 records, on the headless kit
// (which records every drawing operation of the frame, so its bookkeeping is
// part of the figure). The chart is made by the game's own formations, one
// per analysis block, with the sweep every fourth block, as a long song's
// analysis would leave it.
//   BM_PlayFrame15000         the frame's logic, the clock running through
//                             the chart as in a play (0.032 s a frame)
//   BM_PlayFrame15000AllLive  the worst case: every record live and on the
//                             field at once
//   BM_PlayLoop15000          the real play loop, 2,000 frames at a time,
//                             as a check of the first figure
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/blocks.h"
#include "analysis/analysis.h"
#include "analysis/formations.h"
#include "field/intro.h"
#include "field/ship.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "shell/program.h"
#include "field/scoring.h"

namespace {

constexpr int CHART_RECORDS = 15000;  // what the play walks each frame
constexpr int BLOCK = BLOCK_SAMPLES;
const char* const SONG_NAME = "ベンチマークの歌.mp3";

// Block peaks against a music peak of 60 that bring formations A, B, C, D
// and E (the scissors) by turns, with a quiet block between them.
constexpr double BLOCK_PEAKS[] = {55, 47, 8, 42, 38, 55, 33, 47, 8, 55};

float chart_end_time = 0.0f;

void make_chart() {
    // room for the last formation to overrun the count
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * (CHART_RECORDS + 64)));
    if (!game.ene) std::abort();
    ene_used = 0;
    sweep_allowed = true;
    int k = 0;
    while (ene_used < CHART_RECORDS + 1) {
        ++k;
        const int p = k * BLOCK;
        if (add_block_formation(p, BLOCK_PEAKS[k % 10], 60.0)) sweep_allowed = false;
        if (p % 16384 == 0) {
            if (sweep_allowed && ene_used < CHART_RECORDS + 1) add_sweep_formation(p);
            sweep_allowed = true;
        }
    }
    // The play walks records 0 .. ene_count - 2: exactly CHART_RECORDS.
    game.ene_count = CHART_RECORDS + 1;
    chart_end_time = 0.0f;
    for (int i = 0; i < CHART_RECORDS; ++i)
        if (game.ene[i].time > chart_end_time) chart_end_time = game.ene[i].time;
}

// The program up to the play: images, hit sound and bullet images loaded by
// init_field, a chart, level values, the music loaded and playing, Normal.
void set_up_play() {
    headless::reset();
    headless::set_frame_history(1);
    headless::set_clock_step_per_read(2);  // each frame's drawing takes 2 ms
    std::free(game.ene);
    game = GameState{};
    ship = Ship{};
    game.field_image = kit::load_image("Resorce\\BGI.png");
    game.menu_cursor = 0;
    init_field();
    make_chart();
    game.bar_levels.assign(1024 * 300, 0);
    for (std::size_t i = 0; i < game.bar_levels.size(); ++i) game.bar_levels[i] = static_cast<std::int8_t>(i * 7 % 13);
    game.bar_count = static_cast<int>(game.bar_levels.size()) - 10;
    game.music_sound = kit::load_sound(SONG_NAME, 3);
    headless::set_sound_playing(game.music_sound, 1);
    game.song_name = SONG_NAME;
    game.difficulty = 2;
    game.play_clock = 0.0f;
    game.end_countdown = 100;
    start_play(game.song_name);
}

// Back to the start of the play: the chart as placed, clock at 0.
void restart_play() {
    for (int i = 0; i < game.ene_count - 1; ++i) game.ene[i].restore_initial();
    ship = Ship{};
    init_field();
    game.bar_position = 0;
    game.play_clock = 0.0f;
    start_play(game.song_name);
}

// One frame of the play loop: everything between two message pumps.
// false where the loop would end.
bool play_frame() {
    if (kit::clear_screen() == -1) return false;
    int t0 = kit::clock_ms();
    if (!play_frame_logic()) return false;
    if (kit::key_down(kit::KEY_ESCAPE)) return false;
    if (kit::sound_playing(game.music_sound) == 0 && is_alive()) {
        if (--game.end_countdown <= 0) return false;
    }
    kit::present();
    int t1 = kit::clock_ms();
    game.play_clock = advance_play_clock(game.play_clock, t0, t1);
    return kit::pump_messages() != -1;
}

int live_records() {
    int live = 0;
    for (int i = 0; i < game.ene_count - 1; ++i) live += game.ene[i].time > 0.0f && game.play_clock > game.ene[i].time;
    return live;
}

void BM_PlayFrame15000(benchmark::State& state) {
    set_up_play();
    long long live_sum = 0, frames = 0;
    for (auto _ : state) {
        if (!play_frame() || game.play_clock > chart_end_time + 10.0f) {
            state.PauseTiming();
            restart_play();
            state.ResumeTiming();
        }
        if ((++frames & 1023) == 0) {
            state.PauseTiming();
            live_sum += live_records();
            state.ResumeTiming();
        }
    }
    state.counters["records"] = game.ene_count - 1;
    state.counters["live_avg"] = frames >= 1024 ? static_cast<double>(live_sum) / (frames / 1024) : 0.0;
    state.counters["chart_s"] = chart_end_time;
}
BENCHMARK(BM_PlayFrame15000)->Unit(benchmark::kMicrosecond);

void BM_PlayFrame15000AllLive(benchmark::State& state) {
    set_up_play();
    const float past_the_chart = chart_end_time + 1.0f;
    int frames = 0;
    for (auto _ : state) {
        if (frames % 40 == 0) {
            // put the bullets back on the field before they fly off it
            state.PauseTiming();
            restart_play();
            game.play_clock = past_the_chart;
            state.ResumeTiming();
        }
        ++frames;
        play_frame();
    }
    state.counters["records"] = game.ene_count - 1;
}
BENCHMARK(BM_PlayFrame15000AllLive)->Unit(benchmark::kMicrosecond);

void BM_PlayLoop15000(benchmark::State& state) {
    constexpr int FRAMES = 2000;
    for (auto _ : state) {
        state.PauseTiming();
        set_up_play();  // a closed window stays closed: a fresh kit
        headless::close_window_at_frame(FRAMES);
        state.ResumeTiming();
        play();
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(FRAMES), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayLoop15000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
