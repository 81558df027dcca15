// The failure loop on the real SDL kit: the marked game (cycle_game.cpp)
// plays the whole MP3 cycle in its real window on an X server of the
// loop's own, with SDL's dummy sound driver. A clean run lists every point
// with its place; then the kit's own places (its files under src/kit) fail
// in turn, each at its first call, in a run of its own, judged as the
// headless loop judges (failure_points.h): no abort, no hang, the rules'
// message, no WAV left, the player's files untouched. A kit that cannot
// start may end with status 1 and no message, as the game's start-up does.
//
// Each run takes seconds, so a run of the suite fails a sample of the
// places: SONABEL_FAILURES_PLACES of them (default 12; "all" for every
// one), drawn with the seed SONABEL_FAILURES_SEED (default: a new one,
// printed); the same seed on the same build draws the same places.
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
#include <fstream>
#include <random>
#include <set>
#include <tuple>
#include <sstream>

#include "failures/cycle_record.h"
#include "failures/failure_points.h"

extern char** environ;
namespace fs = std::filesystem;
using failpoints::Kind;

namespace {

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// An X server of the loop's own, for all its runs.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x712x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0) display_ = ":" + std::to_string(std::atoi(buffer));
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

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
    const std::size_t colon = site.find(':', open);
    const std::string file = site.substr(open + 1, colon == std::string::npos ? std::string::npos : colon - open - 1);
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

CycleRun run_real_kit(const CycleSetup& setup, const fs::path& root, const std::string& display) {
    CycleRun run = prepare_run(setup, root);
    const fs::path data = env_or("SONABEL_RUN_DIR", "");
    fs::create_directory_symlink(data / "Resorce", run.folder / "Resorce");
    fs::create_symlink(data / "ピチューン効果音.wav", run.folder / "ピチューン効果音.wav");
    std::ofstream(run.folder / "answer") << (run.folder / setup.song.filename()).string() << "\n";

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("DISPLAY=", 0) == 0 || var.rfind("PATH=", 0) == 0 || var.rfind("SDL_", 0) == 0 ||
            var.rfind("ASAN_OPTIONS=", 0) == 0 || var.rfind("SONABEL_FAILPOINT_", 0) == 0)
            continue;
        vars.push_back(var);
    }
    vars.push_back("DISPLAY=" + display);
    vars.push_back("PATH=" + std::string(SONABEL_SOURCE_DIR) + "/tests/e2e/bin:" + env_or("PATH", "/usr/bin:/bin"));
    vars.push_back("E2E_DIR=" + run.folder.string());
    vars.push_back("SDL_AUDIODRIVER=dummy");
    // The desktop's libraries leak on their own: leaks are the headless
    // loop's to find.
    vars.push_back("ASAN_OPTIONS=detect_leaks=0");
    vars.push_back(std::string("SONABEL_FAILPOINT_KIND=") + failpoints::kind_name(setup.plan.kind));
    vars.push_back("SONABEL_FAILPOINT_SITE=" + setup.plan.site);
    vars.push_back("SONABEL_FAILPOINT_OPERATION=" + setup.plan.operation);
    vars.push_back("SONABEL_FAILPOINT_ORDINAL=" + std::to_string(setup.plan.ordinal));
    if (setup.describe_every_point) vars.push_back("SONABEL_FAILPOINT_DESCRIBE=1");
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string game = env_or("SONABEL_FAILURES_GAME", "");
    const std::string errors = (run.folder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
    char* argv[] = {const_cast<char*>(game.c_str()), nullptr};
    pid_t pid = 0;
    const int err = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        run.errors = "cannot start " + game + ": " + std::strerror(err);
        return run;
    }
    finish_run(pid, setup, run);
    return run;
}

TEST(SdlKitFailures, SampledPlacesOfTheRealKitFailInTurn) {
    ASSERT_FALSE(env_or("SONABEL_FAILURES_GAME", "").empty()) << "SONABEL_FAILURES_GAME names no game";
    const XServer x;
    ASSERT_FALSE(x.display().empty()) << "no X server of the loop's own (Xvfb)";
    std::string templ = (fs::temp_directory_path() / "sonabel-sdl-failures-XXXXXX").string();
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
    const CycleRun clean = run_real_kit(describing, root, x.display());
    ASSERT_TRUE(clean.exited && clean.status == 0 && clean.played && clean.ended_by_end) << describe(clean);
    ASSERT_EQ(clean.opened_pages.size(), 1u) << describe(clean);
    ASSERT_TRUE(clean.message_boxes.empty()) << describe(clean);
    ASSERT_EQ(sanitizer_report(clean), "");
    const Expected reference{clean.chart, clean.opened_pages.front(), {songs.mp3, songs.wav}};

    // The kit's places, each once.
    std::vector<KitPlace> places;
    std::set<std::string> seen;
    for (const std::string& point : clean.points) {
        KitPlace place;
        if (kit_place_of(point, place) && seen.insert(place.operation + " " + place.site).second)
            places.push_back(place);
    }
    ASSERT_FALSE(places.empty()) << "the clean run reached no place of the kit";
    // In the order of their names, not of a clean run's timing: a seed
    // draws the same places on every run of the same build.
    std::sort(places.begin(), places.end(), [](const KitPlace& a, const KitPlace& b) {
        return std::tie(a.site, a.operation) < std::tie(b.site, b.operation);
    });

    const std::string wanted = env_or("SONABEL_FAILURES_PLACES", "12");
    const unsigned seed = static_cast<unsigned>(
        std::stoul(env_or("SONABEL_FAILURES_SEED", std::to_string(std::random_device{}()).c_str())));
    std::vector<std::size_t> order(places.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 draw(seed);
    std::shuffle(order.begin(), order.end(), draw);
    if (wanted != "all") order.resize(std::min(order.size(), static_cast<std::size_t>(std::stoul(wanted))));
    std::sort(order.begin(), order.end());
    std::printf("the real kit's cycle: %ld allocation and %ld file points, %zu places of the kit; failing %zu of "
                "them (SONABEL_FAILURES_SEED=%u SONABEL_FAILURES_PLACES=%s)\n",
                clean.allocations, clean.file_operations, places.size(), order.size(), seed, wanted.c_str());

    for (const std::size_t i : order) {
        const KitPlace& place = places[i];
        CycleSetup setup = clean_setup;
        setup.plan.kind = place.kind;
        setup.plan.site = place.site;
        setup.plan.operation = place.operation;
        setup.plan.ordinal = 1;
        const auto run_start = std::chrono::steady_clock::now();
        const CycleRun run = run_real_kit(setup, root, x.display());
        std::string fault = run.failed_point.empty() ? "the point was not reached" : judge(run, reference);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count();
        std::printf("  %-10s %-16s %s: %s (%.1f s)\n", failpoints::kind_name(place.kind), place.operation.c_str(),
                    place.site.c_str(), fault.empty() ? describe_outcome(run).c_str() : "FAULT", seconds);
        EXPECT_EQ(fault, "") << place.operation << " in " << place.site << "\n" << describe(run);
        std::error_code ec;
        if (fault.empty()) fs::remove_all(run.folder, ec);
    }
    std::printf("seed %u: %.1f s in all\n", seed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(root, ec);
}

}  // namespace
