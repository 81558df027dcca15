// The music analysis of a five-minute 44.1 kHz stereo song, through the
// headless kit: the whole of analyze_music (preparation, reading, both
// passes, music load) and each pass on its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "analysis/analysis.h"
#include "bench_music.h"
#include "kit/headless/headless.h"
#include "music/music_input.h"
#include "core/game_state.h"
#include "field/bullet.h"

namespace {

// The song's folder, removed again when the program ends.
struct SongFolder {
    std::filesystem::path folder;
    ~SongFolder() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::filesystem::path song_path() {
    static SongFolder made;
    if (made.folder.empty()) {
        std::string templ = (std::filesystem::temp_directory_path() / "sonabel-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        made.folder = templ;
        if (!bench_music::write_song((made.folder / "five_minutes.wav").string(), 300)) std::abort();
    }
    return made.folder / "five_minutes.wav";
}

// The program entry's part before an analysis: a fresh chart block of
// 10,000 records and the chosen file.
void choose_song() {
    std::free(game.ene);
    game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
    chosen_path_buffer = song_path().string();
    chosen_path = chosen_path_buffer.c_str();
    headless::reset();
    headless::set_frame_history(4);
}

void BM_AnalyzeMusic5Min(benchmark::State& state) {
    song_path();
    for (auto _ : state) {
        state.PauseTiming();
        choose_song();
        state.ResumeTiming();
        if (!analyze_music()) state.SkipWithError("analysis refused the song");
    }
    state.counters["records"] = game.ene_count;
    state.counters["levels"] = game.bar_count;
    state.counters["peak"] = peak_level;
}
BENCHMARK(BM_AnalyzeMusic5Min)->Unit(benchmark::kMillisecond);

// The song prepared once; then pass 1 and pass 2 alone (each reading the
// frames it looks at).
void read_song() {
    choose_song();
    if (!prepare_music_file()) std::abort();
    count_samples();
}

void BM_Pass1Peak5Min(benchmark::State& state) {
    read_song();
    for (auto _ : state) {
        find_peak_level();
        benchmark::DoNotOptimize(peak_level);
    }
    finish_analysis();
}
BENCHMARK(BM_Pass1Peak5Min)->Unit(benchmark::kMillisecond);

void BM_Pass2Blocks5Min(benchmark::State& state) {
    read_song();
    find_peak_level();
    for (auto _ : state) {
        state.PauseTiming();
        game.ene_count = 10000;
        headless::reset();
        headless::set_frame_history(4);
        state.ResumeTiming();
        analyze_blocks();
    }
    state.counters["records"] = ene_used;
    finish_analysis();
}
BENCHMARK(BM_Pass2Blocks5Min)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
