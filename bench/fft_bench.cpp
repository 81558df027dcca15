// The transform the analysis runs on every frame: 2,048 points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/fft.h"
#include "music/wav_header.h"

namespace {

void BM_Fft2048(benchmark::State& state) {
    static double in_re[2048], in_im[2048], re[2048], im[2048];
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 0; i < 2048; ++i) {
        in_re[i] = value(rng);
        in_im[i] = 0.0;
    }
    for (auto _ : state) {
        // a fresh frame each time (the copy costs well under a microsecond)
        std::memcpy(re, in_re, sizeof re);
        std::memcpy(im, in_im, sizeof im);
        fft1(re, im, 2048, 11);
        benchmark::DoNotOptimize(re);
        benchmark::DoNotOptimize(im);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fft2048);

// One frame of the analysis: samples read from the song's file, transform,
// weighted magnitudes.
void BM_AnalyzeFrame(benchmark::State& state) {
    std::vector<std::int16_t> words(2048);
    std::mt19937 rng(9);
    for (auto& s : words) s = static_cast<std::int16_t>(rng());
    music_file = std::tmpfile();
    if (!music_file || std::fwrite(words.data(), 2, words.size(), music_file) != words.size()) {
        state.SkipWithError("no file for the frame");
        return;
    }
    data_offset = 0;
    sample_count = 2048;
    for (auto _ : state) {
        analyze_frame(0);
        benchmark::DoNotOptimize(magnitudes);
        benchmark::ClobberMemory();
    }
    std::fclose(music_file);
    music_file = nullptr;
}
BENCHMARK(BM_AnalyzeFrame);

}  // namespace

BENCHMARK_MAIN();
