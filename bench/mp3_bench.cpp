// MP3 to WAV: the game's converter on a five-minute 44.1 kHz stereo MP3
// (128 kbit/s, made here with libmp3lame's encoder from the benchmark song),
// called directly, so without the one-second wait of the music preparation;
// and the `lame --decode` command on the same file, which uses the same hip
// decoder. Both are timed by the wall clock, output file included.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_music.h"
#include "kit/headless/headless.h"
#include "music/mp3_to_wav.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int SONG_SECONDS = 300;

// The song's folder, removed again when the program ends.
struct Song {
    fs::path folder, mp3;
    ~Song() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

// Made once, on first use.
const Song& song() {
    static Song s;
    if (s.folder.empty()) {
        std::string templ = (fs::temp_directory_path() / "sonabel-bench-mp3-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        s.folder = templ;
        const fs::path wav = s.folder / "five_minutes.wav";
        s.mp3 = s.folder / "five_minutes.mp3";
        if (!bench_music::write_song(wav.string(), SONG_SECONDS) ||
            !bench_music::encode_mp3(wav.string(), s.mp3.string())) {
            std::fprintf(stderr, "could not make the benchmark MP3 in %s\n", s.folder.c_str());
            std::abort();
        }
        fs::remove(wav);
    }
    return s;
}

void BM_DecodeMp3ToWav5Min(benchmark::State& state) {
    const Song& s = song();
    const fs::path out = s.folder / "converted.wav";
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        std::string made;
        decode_mp3_to_wav(s.mp3.c_str(), out.c_str(), &made);
        state.PauseTiming();
        if (made != out.string()) {
            state.SkipWithError("the converter made no WAV file");
            break;
        }
        bytes = fs::file_size(out);
        fs::remove(out);
        headless::reset();
        state.ResumeTiming();
    }
    state.counters["wav_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["mp3_MB"] = static_cast<double>(fs::file_size(s.mp3)) / 1e6;
}
BENCHMARK(BM_DecodeMp3ToWav5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// CPU seconds (user and system) of the finished child processes so far.
double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// `lame --decode --quiet in.mp3 out.wav`, started without a shell.
int run_lame_decode(const fs::path& mp3, const fs::path& wav) {
    std::string a0 = "lame", a1 = "--decode", a2 = "--quiet", a3 = mp3.string(), a4 = wav.string();
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_LameDecodeCommand5Min(benchmark::State& state) {
    const Song& s = song();
    const fs::path out = s.folder / "lame.wav";
    std::uintmax_t bytes = 0;
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) {
        int status = run_lame_decode(s.mp3, out);
        state.PauseTiming();
        if (status != 0) {
            state.SkipWithError("`lame --decode` failed or is not installed");
            break;
        }
        bytes = fs::file_size(out);
        fs::remove(out);
        state.ResumeTiming();
    }
    state.counters["wav_MB"] = static_cast<double>(bytes) / 1e6;
    // the command's own CPU time per run (the CPU column is this process's)
    state.counters["lame_cpu_ms"] =
        benchmark::Counter((children_cpu_seconds() - cpu_before) * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LameDecodeCommand5Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
