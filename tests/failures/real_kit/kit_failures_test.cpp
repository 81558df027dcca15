// The failure loop on the real kits: the marked game (real_kit/
// cycle_game.cpp) plays the whole MP3 cycle in its real window on an X
// server of the loop's own, with SDL's dummy sound driver: the SDL kit on
// Linux, and the Windows build under Wine. A clean run lists every point
// with its place; then the kit's own places (its files under src/kit) fail
// in turn, each in a run of its own, judged as the headless loop judges
// (failure_points.h): no abort, no hang, the rules' message, no WAV left,
// the player's files untouched. A kit that cannot start may end with
// status 1 and no message, as the game's start-up does.
//
// The SDL kit: its allocation and file calls, each place failing at its
// first call. Each run takes seconds, so a run of the suite fails a sample
// of the places: SONABEL_FAILURES_PLACES of them (default 12; "all" for
// every one), drawn with the seed SONABEL_FAILURES_SEED (default: a new
// one, printed); the same seed on the same build draws the same places.
//
// The Windows build: the calls of the Windows API in its own files (the
// session end, the wave output, the font lookup) and those files' memory,
// by file (win/api_points_win.cpp), every place failing at its first call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "failures/cycle_record.h"
#include "failures/failure_points.h"
#include "support/private_x_server.h"

extern char** environ;
namespace fs = std::filesystem;
using failpoints::Kind;

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

struct KitPlace {
    Kind kind;
    std::string operation;
    std::string site;  // "function (file:line)"
};

// The place of a point's line: its operation and site, when the site is in
// one of the kit's files.
bool kit_place_of(const std::string& point, KitPlace& place) {
    const std::string site = site_of(point);
    const std::size_t open = site.rfind('(');
    if (open == std::string::npos) return false;
    // "(file:line)", or "(file)" where no line is known
    const std::size_t end = site.find_first_of(":)", open);
    const std::string file = site.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
    static const std::set<std::string> kit_files = [] {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(SONABEL_SOURCE_DIR) / "src/kit"))
            if (e.path().extension() == ".cpp") names.insert(e.path().filename().string());
        return names;
    }();
    if (!kit_files.count(file)) return false;
    std::istringstream words(point);
    std::string kind, number;
    words >> kind >> number >> place.operation;
    place.kind = kind == failpoints::kind_name(Kind::ALLOCATION) ? Kind::ALLOCATION : Kind::FILE_OPERATION;
    place.site = site;
    return true;
}

// How a kit's game starts: the program and what its folder needs.
struct RealKit {
    std::vector<std::string> command;  // the program and its arguments
    bool windows = false;              // the Windows build under Wine
};

void link_into(const fs::path& folder, const fs::path& target) {
    fs::create_symlink(target, folder / target.filename());
}

CycleRun run_real_kit(const CycleSetup& setup, const fs::path& root, const std::string& display, const RealKit& kit) {
    CycleRun run = prepare_run(setup, root);
    const fs::path data = env_or("SONABEL_RUN_DIR", "");
    fs::create_directory_symlink(data / "Resorce", run.folder / "Resorce");
    link_into(run.folder, data / "ピチューン効果音.wav");
    if (kit.windows) {
        // As the zip has it: the game, LAME's and FriBidi's DLLs and the
        // fonts beside it.
        // The dialog's answer is the song's name in the game's folder.
        const fs::path game = kit.command.back();
        link_into(run.folder, game);
        link_into(run.folder, game.parent_path() / "libmp3lame-0.dll");
        link_into(run.folder, game.parent_path() / "libfribidi-0.dll");
        fs::create_directory(run.folder / "fonts");
        link_into(run.folder / "fonts", "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
        link_into(run.folder / "fonts", "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf");
        std::ofstream(run.folder / "answer") << setup.song.filename().string() << "\n";
    } else {
        std::ofstream(run.folder / "answer") << (run.folder / setup.song.filename()).string() << "\n";
    }

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("DISPLAY=", 0) == 0 || var.rfind("PATH=", 0) == 0 || var.rfind("SDL_", 0) == 0 ||
            var.rfind("ASAN_OPTIONS=", 0) == 0 || var.rfind("SONABEL_FAILPOINT_", 0) == 0)
            continue;
        vars.push_back(var);
    }
    vars.push_back("DISPLAY=" + display);
    // The dialog's and the opener's stand-ins (Wine hands the share page to
    // xdg-open too).
    vars.push_back("PATH=" + std::string(SONABEL_SOURCE_DIR) + "/tests/e2e/bin:" + env_or("PATH", "/usr/bin:/bin"));
    vars.push_back("E2E_DIR=" + run.folder.string());
    vars.push_back("SDL_AUDIODRIVER=dummy");
    // The desktop's libraries leak on their own: leaks are the headless
    // loop's to find.
    vars.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (kit.windows) {
        vars.push_back("WINEDEBUG=-all");
        vars.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
        vars.push_back("LC_ALL=C.UTF-8");
    }
    vars.push_back(std::string("SONABEL_FAILPOINT_KIND=") + failpoints::kind_name(setup.plan.kind));
    vars.push_back("SONABEL_FAILPOINT_SITE=" + setup.plan.site);
    vars.push_back("SONABEL_FAILPOINT_OPERATION=" + setup.plan.operation);
    vars.push_back("SONABEL_FAILPOINT_ORDINAL=" + std::to_string(setup.plan.ordinal));
    if (setup.describe_every_point) vars.push_back("SONABEL_FAILPOINT_DESCRIBE=1");
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    std::vector<std::string> command = kit.command;
    if (kit.windows) command.back() = fs::path(command.back()).filename().string();  // the game's own copy
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string errors = (run.folder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        run.errors = "cannot start " + command.front() + ": " + std::strerror(err);
        return run;
    }
    finish_run(pid, setup, run);
    // A Wine game that did not end leaves its Wine processes: ended with
    // the prefix's server.
    if (run.timed_out && kit.windows) std::system("wineserver -k");
    return run;
}

// A place of the kit and the call of it that fails.
struct Failing {
    KitPlace place;
    long call = 1;
};

// The kit's places in the clean run, each once, with the number of its
// calls, in the order of their names (not of a clean run's timing: a seed
// draws the same places on every run of the same build).
std::vector<std::pair<KitPlace, long>> places_of(const CycleRun& clean) {
    std::map<std::pair<std::string, std::string>, std::pair<KitPlace, long>> by_name;
    for (const std::string& point : clean.points) {
        KitPlace place;
        if (!kit_place_of(point, place)) continue;
        auto& entry = by_name[{place.site, place.operation}];
        entry.first = place;
        ++entry.second;
    }
    std::vector<std::pair<KitPlace, long>> places;
    for (auto& [name, entry] : by_name) places.push_back(entry);
    return places;
}

// The clean run, then one run for each failing call, judged as the
// headless loop judges.
void fail_in_turn(const RealKit& kit, const char* title,
                  const std::function<std::vector<Failing>(const std::vector<std::pair<KitPlace, long>>&)>& choose) {
    // an X server of the loop's own, for all its runs
    const PrivateXServer x("1024x712x24");
    ASSERT_FALSE(x.display().empty()) << "no X server of the loop's own (Xvfb)";
    std::string templ = (fs::temp_directory_path() / "sonabel-kit-failures-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path root = templ;
    const Songs songs = make_songs(root);
    const auto start = std::chrono::steady_clock::now();

    CycleSetup clean_setup;
    clean_setup.song = songs.mp3;
    clean_setup.players_files = {songs.wav};
    clean_setup.timeout_seconds = 90;
    CycleSetup describing = clean_setup;
    describing.describe_every_point = true;
    const CycleRun clean = run_real_kit(describing, root, x.display(), kit);
    ASSERT_TRUE(clean.exited && clean.status == 0 && clean.played && clean.ended_by_end) << describe(clean);
    ASSERT_EQ(clean.opened_pages.size(), 1u) << describe(clean);
    ASSERT_TRUE(clean.message_boxes.empty()) << describe(clean);
    ASSERT_EQ(sanitizer_report(clean), "");
    const Expected reference{clean.chart, clean.opened_pages.front(), {songs.mp3, songs.wav}};

    const std::vector<std::pair<KitPlace, long>> places = places_of(clean);
    ASSERT_FALSE(places.empty()) << "the clean run reached no place of the kit";
    const std::vector<Failing> failing = choose(places);
    std::printf("%s: %ld allocation and %ld file points, %zu places of the kit; %zu runs\n", title,
                clean.allocations, clean.file_operations, places.size(), failing.size());

    for (const Failing& f : failing) {
        CycleSetup setup = clean_setup;
        setup.plan.kind = f.place.kind;
        setup.plan.site = f.place.site;
        setup.plan.operation = f.place.operation;
        setup.plan.ordinal = f.call;
        const auto run_start = std::chrono::steady_clock::now();
        const CycleRun run = run_real_kit(setup, root, x.display(), kit);
        std::string fault = run.failed_point.empty() ? "the point was not reached" : judge(run, reference);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count();
        std::printf("  %-10s %-16s %s, call %ld: %s (%.1f s)\n", failpoints::kind_name(f.place.kind),
                    f.place.operation.c_str(), f.place.site.c_str(), f.call,
                    fault.empty() ? describe_outcome(run).c_str() : "FAULT", seconds);
        EXPECT_EQ(fault, "") << f.place.operation << " in " << f.place.site << ", call " << f.call << "\n"
                             << describe(run);
        std::error_code ec;
        if (fault.empty()) fs::remove_all(run.folder, ec);
    }
    std::printf("%.1f s in all\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(root, ec);
}

}  // namespace

// The SDL kit on Linux: a sample of its places, each failing at its first
// call.
TEST(SdlKitFailures, SampledPlacesOfTheRealKitFailInTurn) {
    const std::string game = env_or("SONABEL_FAILURES_GAME", "");
    if (game.empty()) GTEST_SKIP() << "SONABEL_FAILURES_GAME names no game";
    const std::string wanted = env_or("SONABEL_FAILURES_PLACES", "12");
    const unsigned seed = static_cast<unsigned>(
        std::stoul(env_or("SONABEL_FAILURES_SEED", std::to_string(std::random_device{}()).c_str())));
    std::printf("SONABEL_FAILURES_SEED=%u SONABEL_FAILURES_PLACES=%s\n", seed, wanted.c_str());
    fail_in_turn(RealKit{{game}}, "the SDL kit's cycle", [&](const std::vector<std::pair<KitPlace, long>>& places) {
        std::vector<std::size_t> order(places.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::mt19937 draw(seed);
        std::shuffle(order.begin(), order.end(), draw);
        if (wanted != "all") order.resize(std::min(order.size(), static_cast<std::size_t>(std::stoul(wanted))));
        std::sort(order.begin(), order.end());
        std::vector<Failing> failing;
        for (const std::size_t i : order) failing.push_back({places[i].first, 1});
        return failing;
    });
}

// The Windows build under Wine: every place of its own files (kit/win),
// each failing at its first call; with SONABEL_FAILURES_PLACES=all also,
// when called three times or more, at the one in the middle.
TEST(WindowsKitFailures, EachPlaceOfTheWindowsFilesFailsInTurn) {
    const std::string game = env_or("SONABEL_FAILURES_WIN_GAME", "");
    if (game.empty()) GTEST_SKIP() << "SONABEL_FAILURES_WIN_GAME names no game";
    ASSERT_FALSE(env_or("WINEPREFIX", "").empty()) << "WINEPREFIX names no Wine prefix";
    const bool middle_too = env_or("SONABEL_FAILURES_PLACES", "") == "all";
    fail_in_turn(RealKit{{"wine", game}, true}, "the Windows build's cycle",
                 [&](const std::vector<std::pair<KitPlace, long>>& places) {
                     std::vector<Failing> failing;
                     for (const auto& [place, calls] : places) {
                         failing.push_back({place, 1});
                         if (middle_too && calls >= 3) failing.push_back({place, calls / 2 + 1});
                     }
                     return failing;
                 });
}
