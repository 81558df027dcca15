// What the player waits for between Return on the difficulty screen and the
// first play frame, in the real SDL window (run it under Xvfb, or on a
// desktop): analyze_music of a five-minute 44.1 kHz stereo song, as a WAV and
// as a VBR MP3 (conversion, the one-second wait after it, both analysis
// passes with the progress screen, the music load). Beside it, the same
// analysis on the headless kit (bench_prepare_headless) and `lame --decode`
// of the MP3, then the ratios between them.
//
// Every preparation runs in a fresh process of this program (as the game's
// first analysis would), which then plays three seconds of the song with
// play frames; that process's peak resident memory is reported beside the
// song's data size. Each process names the renderer it got and whether it
// presented with vsync (for the play frames, and while the progress frames
// came), and measures the waits of the preparation (the second after an
// MP3's conversion), which the MP3 ratio leaves out. At the end every target
// is said to hold or not.
//   bench_prepare_window [Google Benchmark flags]
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench_music.h"
#include "bench_window.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int SONG_SECONDS = 300;
constexpr int PLAY_SECONDS = 3;

double now_s() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds spent in the kit's wait_ms (see the wrapper below).
double waited_seconds = 0;

}  // namespace

// The link (bench.cmake) sends the game's calls of kit::wait_ms here, so
// that the waits inside a preparation are measured where they happen.
extern "C" int __real__ZN3kit7wait_msEi(int ms);
extern "C" int __wrap__ZN3kit7wait_msEi(int ms) {
    const double start = now_s();
    const int result = __real__ZN3kit7wait_msEi(ms);
    waited_seconds += now_s() - start;
    return result;
}

namespace {

// The renderer of the game's window and whether it presents with vsync now.
std::string renderer_now(bool* vsync) {
    SDL_Renderer* renderer = SDL_GetRenderer(reinterpret_cast<SDL_Window*>(kit::main_window()));
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) {
        *vsync = false;
        return "unknown";
    }
    *vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return info.name;
}

// ------------------------------------------------------------ the child
// One preparation in the real window, as the game does it after the
// difficulty screen; then a few seconds of play. Writes
// "seconds records levels data_bytes played waited renderer vsync_play
// vsync_progress refresh" to standard output.
int child_prepare(const char* song, const char* work_folder) {
    if (chdir(work_folder) != 0) return 3;  // the converted WAV goes here
    if (const int failed = bench_window::open_at_difficulty_screen()) return failed;

    bool vsync_play = false, vsync_progress = false;
    const std::string renderer = renderer_now(&vsync_play);
    SDL_DisplayMode mode{};
    const int refresh =
        SDL_GetWindowDisplayMode(reinterpret_cast<SDL_Window*>(kit::main_window()), &mode) == 0 ? mode.refresh_rate
                                                                                              : 0;

    game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
    chosen_path_buffer = song;
    chosen_path = chosen_path_buffer.c_str();
    waited_seconds = 0;
    double start = now_s();
    bool made = analyze_music();
    double seconds = now_s() - start;
    const double waited = waited_seconds;
    if (!made) return 5;
    // The last progress frame is out and no play frame yet: vsync as the
    // progress frames had it.
    renderer_now(&vsync_progress);
    const long long data_bytes = data_size;

    // The play's first seconds: the music plays while frames are drawn.
    kit::play_sound(game.music_sound);
    const std::uint32_t white = kit::pack_color(255, 255, 255);
    for (int frame = 0; frame < PLAY_SECONDS * 60 && kit::pump_messages() != -1; ++frame) {
        kit::clear_screen();
        kit::draw_box(0, 0, 640, 480, kit::pack_color(0, 0, 40), true);
        kit::draw_text(10, 10, "Score 5000", white, 0);
        kit::present();
    }
    bool played = kit::sound_playing(game.music_sound) == 1;
    kit::stop_sound(game.music_sound);
    if (game.wav_is_temporary) std::remove(game.wav_path.c_str());
    kit::shutdown();
    std::printf("%.6f %d %d %lld %d %.6f %s %d %d %d\n", seconds, game.ene_count, game.bar_count, data_bytes,
                played ? 1 : 0, waited, renderer.c_str(), vsync_play ? 1 : 0, vsync_progress ? 1 : 0, refresh);
    return 0;
}

// ------------------------------------------------------------ the parent

struct Run {
    bool ok = false;
    double wall_seconds = 0;  // the whole process
    long max_rss_kib = 0;
    std::string out;          // its standard output
};

// Runs a program without a shell; collects its output, time and peak memory.
Run run(const std::vector<std::string>& args) {
    Run r;
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    double start = now_s();
    pid_t pid;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (spawned != 0) {
        close(pipefd[0]);
        return r;
    }
    char buffer[256];
    ssize_t got;
    while ((got = read(pipefd[0], buffer, sizeof buffer)) > 0) r.out.append(buffer, static_cast<size_t>(got));
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall_seconds = now_s() - start;
    r.max_rss_kib = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

struct Songs {
    fs::path folder, wav, mp3, decoded;
    ~Songs() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

Songs& songs() {
    static Songs s;
    if (s.folder.empty()) {
        std::string templ = (fs::temp_directory_path() / "sonabel-bench-prepare-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        s.folder = templ;
        s.wav = s.folder / "five_minutes.wav";
        s.mp3 = s.folder / "five_minutes_vbr.mp3";
        s.decoded = s.folder / "five_minutes_vbr_lame.wav";
        if (!bench_music::write_song(s.wav.string(), SONG_SECONDS) ||
            !bench_music::encode_mp3(s.wav.string(), s.mp3.string(), true)) {
            std::fprintf(stderr, "could not make the benchmark songs in %s\n", s.folder.c_str());
            std::abort();
        }
        fs::create_directory(s.folder / "work");
    }
    return s;
}

// Mean seconds of each benchmark's iterations, for the ratios at the end.
std::map<std::string, std::vector<double>> times;
std::map<std::string, double> peak_over_data_mib;
// The waits measured inside each window preparation, seconds.
std::map<std::string, std::vector<double>> waits;
// What the window runs presented with: "renderer, vsync ..." per benchmark.
std::map<std::string, std::string> presented_with;

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void prepare_in_window(benchmark::State& state, const fs::path& song, const std::string& name) {
    const Songs& s = songs();
    long long data_bytes = 0;
    long rss = 0;
    int records = 0;
    for (auto _ : state) {
        Run r = run({self_path(), "--child", song.string(), (s.folder / "work").string()});
        double seconds = 0, waited = 0;
        int levels = 0, played = 0, vsync_play = 0, vsync_progress = 0, refresh = 0;
        char renderer[64] = "";
        if (!r.ok || std::sscanf(r.out.c_str(), "%lf %d %d %lld %d %lf %63s %d %d %d", &seconds, &records, &levels,
                                 &data_bytes, &played, &waited, renderer, &vsync_play, &vsync_progress,
                                 &refresh) != 10) {
            state.SkipWithError("the preparation in the window failed (is there a display?)");
            break;
        }
        if (!played) {
            state.SkipWithError("the music did not play after the preparation");
            break;
        }
        state.SetIterationTime(seconds);
        times[name].push_back(seconds);
        waits[name].push_back(waited);
        rss = std::max(rss, r.max_rss_kib);
        presented_with[name] = std::string(renderer) + " renderer, display " + std::to_string(refresh) +
                               " Hz, vsync " + (vsync_play ? "on" : "off") + " for play frames, " +
                               (vsync_progress ? "on" : "off") + " while the progress frames came";
    }
    double over = rss / 1024.0 - data_bytes / 1048576.0;
    peak_over_data_mib[name] = over;
    state.counters["records"] = records;
    state.counters["data_MiB"] = data_bytes / 1048576.0;
    state.counters["peak_rss_MiB"] = rss / 1024.0;
    state.counters["peak_minus_data_MiB"] = over;
}

void BM_WindowPrepareWav5Min(benchmark::State& state) { prepare_in_window(state, songs().wav, "window_wav"); }
BENCHMARK(BM_WindowPrepareWav5Min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_WindowPrepareMp3Vbr5Min(benchmark::State& state) { prepare_in_window(state, songs().mp3, "window_mp3"); }
BENCHMARK(BM_WindowPrepareMp3Vbr5Min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void headless_analysis(benchmark::State& state, const fs::path& song, const std::string& name) {
    const std::string helper = (fs::path(self_path()).parent_path() / "bench_prepare_headless").string();
    for (auto _ : state) {
        Run r = run({helper, song.string()});
        double seconds = 0;
        if (!r.ok || std::sscanf(r.out.c_str(), "%lf", &seconds) != 1) {
            state.SkipWithError("bench_prepare_headless failed");
            break;
        }
        state.SetIterationTime(seconds);
        times[name].push_back(seconds);
    }
}

void BM_HeadlessAnalysisWav5Min(benchmark::State& state) { headless_analysis(state, songs().wav, "headless_wav"); }
BENCHMARK(BM_HeadlessAnalysisWav5Min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LameDecodeMp3Vbr5Min(benchmark::State& state) {
    const Songs& s = songs();
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(s.decoded, ec);
        Run r = run({"lame", "--decode", "--quiet", s.mp3.string(), s.decoded.string()});
        if (!r.ok) {
            state.SkipWithError("`lame --decode` failed or is not installed");
            break;
        }
        state.SetIterationTime(r.wall_seconds);
        times["lame_decode"].push_back(r.wall_seconds);
    }
}
BENCHMARK(BM_LameDecodeMp3Vbr5Min)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The headless analysis of what `lame --decode` made of the MP3.
void BM_HeadlessAnalysisOfDecodedMp3(benchmark::State& state) {
    if (!fs::exists(songs().decoded)) {
        state.SkipWithError("no decoded WAV (run the lame benchmark first)");
        for (auto _ : state) {
        }
        return;
    }
    headless_analysis(state, songs().decoded, "headless_decoded");
}
BENCHMARK(BM_HeadlessAnalysisOfDecodedMp3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const char* verdict(bool holds) { return holds ? "holds" : "DOES NOT HOLD"; }

void print_ratios() {
    auto have = [](const char* name) { return !times[name].empty(); };
    std::printf("\nPreparation in the window against the work it does (means of the runs above):\n");
    for (const auto& [name, how] : presented_with)
        std::printf("  %s runs: %s\n", name == "window_wav" ? "WAV" : "MP3", how.c_str());
    if (have("window_wav") && have("headless_wav")) {
        double w = mean(times["window_wav"]), h = mean(times["headless_wav"]);
        double ratio = w / h;
        std::printf("  WAV: window %.3f s / headless analysis %.3f s = %.2f x   (target <= 1.5 x: %s)\n", w, h,
                    ratio, verdict(ratio <= 1.5));
    } else {
        std::printf("  WAV: not measured (a run above failed)\n");
    }
    if (have("window_mp3") && have("lame_decode") && have("headless_decoded")) {
        double w = mean(times["window_mp3"]), wait = mean(waits["window_mp3"]), l = mean(times["lame_decode"]),
               h = mean(times["headless_decoded"]);
        double ratio = (w - wait) / (l + h);
        std::printf("  MP3: (window %.3f s - %.3f s measured wait) / (lame --decode %.3f s + headless analysis"
                    " %.3f s) = %.2f x   (target <= 1.3 x: %s)\n",
                    w, wait, l, h, ratio, verdict(ratio <= 1.3));
        std::printf("  MP3: the wait after the conversion, %.3f s measured   (the game's rules: 1 s; %s)\n", wait,
                    verdict(wait >= 1.0 && wait < 1.1));
    } else {
        std::printf("  MP3: not measured (a run above failed)\n");
    }
    for (const auto& [name, over] : peak_over_data_mib)
        std::printf("  peak memory of the %s run: data + %.1f MiB   (target <= data + 48 MiB: %s)\n",
                    name == "window_wav" ? "WAV" : "MP3", over, verdict(over <= 48.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return child_prepare(argv[2], argv[3]);
    // The mixer falls back to this by itself where no sound device exists;
    // naming it keeps the runs alike on every machine.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    songs();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_ratios();
    return 0;
}
