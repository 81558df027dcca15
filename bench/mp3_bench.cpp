// MP3 to WAV: the game's converter on a five-minute 44.1 kHz stereo MP3
// (128 kbit/s, made here with libmp3lame's encoder from the benchmark song),
// called directly, so without the one-second wait of the music preparation;
// and the `lame --decode` command on the same file, which uses the same hip
// decoder. Both are timed by the wall clock, output file included.
#include <benchmark/benchmark.h>
#include <lame/lame.h>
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

// Encodes the 16-bit stereo WAV at wav_path (canonical 44-byte header) into
// an MP3 with the encoder's info tag, as ripping tools write them.
bool encode_mp3(const fs::path& wav_path, const fs::path& mp3_path) {
    std::FILE* in = std::fopen(wav_path.c_str(), "rb");
    std::FILE* out = std::fopen(mp3_path.c_str(), "wb");
    lame_global_flags* gf = lame_init();
    bool ok = in && out && gf;
    if (ok) {
        lame_set_in_samplerate(gf, 44100);
        lame_set_num_channels(gf, 2);
        lame_set_mode(gf, JOINT_STEREO);
        lame_set_brate(gf, 128);
        lame_set_quality(gf, 5);
        lame_set_bWriteVbrTag(gf, 1);
        ok = lame_init_params(gf) >= 0 && std::fseek(in, 44, SEEK_SET) == 0;
    }
    constexpr int FRAMES = 8192;
    std::vector<short> pcm(2 * FRAMES);
    std::vector<unsigned char> mp3(FRAMES * 5 / 4 + 7200);
    while (ok) {
        std::size_t got = std::fread(pcm.data(), 2 * sizeof(short), FRAMES, in);
        if (got == 0) break;
        int n = lame_encode_buffer_interleaved(gf, pcm.data(), static_cast<int>(got), mp3.data(),
                                               static_cast<int>(mp3.size()));
        ok = n >= 0 && std::fwrite(mp3.data(), 1, static_cast<std::size_t>(n), out) == static_cast<std::size_t>(n);
    }
    if (ok) {
        int n = lame_encode_flush(gf, mp3.data(), static_cast<int>(mp3.size()));
        ok = n >= 0 && std::fwrite(mp3.data(), 1, static_cast<std::size_t>(n), out) == static_cast<std::size_t>(n);
    }
    if (ok) {
        // the info tag (encoder delay and padding) goes into the first frame
        unsigned char tag[2880];
        std::size_t len = lame_get_lametag_frame(gf, tag, sizeof tag);
        ok = len == 0 || (std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(tag, 1, len, out) == len);
    }
    if (gf) lame_close(gf);
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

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
        if (!bench_music::write_song(wav.string(), SONG_SECONDS) || !encode_mp3(wav, s.mp3)) {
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
