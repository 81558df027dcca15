// Every allocation and every file operation of the game fails in turn, in a
// whole cycle on a short MP3 and on a short WAV: the cycle runs once to
// count the failure points, then once for each point with that point
// failing. Every run must end as the game's rules say, never crash, never
// pass a failure off as success and never leave the temporary WAV behind.
// The kit's own allocations fail too, by place: a frame's records and texts
// are asked for thousands of times in one cycle, so each of the kit's places
// fails at its first call and, when it is called three times or more, at
// one call in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "failures/cycle_runner.h"
#include "failures/failure_points.h"
#include "support/world.h"

namespace fs = std::filesystem;
using failpoints::Kind;

namespace {

// The file names of the kit's sources: a point whose call site is in one of
// them is the kit's.
const std::set<std::string>& kit_files() {
    static const std::set<std::string> files = [] {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(SONABEL_SOURCE_DIR) / "src/kit"))
            if (e.path().extension() == ".cpp") names.insert(e.path().filename().string());
        return names;
    }();
    return files;
}

bool is_kit_site(const std::string& site) {
    const std::size_t open = site.rfind('(');
    if (open == std::string::npos) return false;
    const std::size_t colon = site.find(':', open);
    return kit_files().count(site.substr(open + 1, colon == std::string::npos ? std::string::npos : colon - open - 1)) > 0;
}

// "<kind> <number> <operation> <site>": the number.
long number_of(const std::string& point) {
    const std::size_t space = point.find(' ');
    return space == std::string::npos ? 0 : std::atol(point.c_str() + space + 1);
}

// The points a loop fails: every one of the game's; of each of the kit's
// places the first and, for places called three times or more, the middle.
std::vector<long> points_to_fail(const std::vector<std::string>& points, Kind kind, long* kit_points,
                                 std::size_t* kit_places) {
    std::vector<long> chosen;
    std::map<std::string, std::vector<long>> kit_calls;
    for (const std::string& p : points) {
        if (p.rfind(failpoints::kind_name(kind), 0) != 0) continue;
        const std::string site = site_of(p);
        if (is_kit_site(site))
            kit_calls[site].push_back(number_of(p));
        else
            chosen.push_back(number_of(p));
    }
    *kit_points = 0;
    for (const auto& [site, calls] : kit_calls) {
        *kit_points += static_cast<long>(calls.size());
        chosen.push_back(calls.front());
        if (calls.size() >= 3) chosen.push_back(calls[calls.size() / 2]);
    }
    *kit_places = kit_calls.size();
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

class CycleFailures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "sonabel-failures-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root = templ;
        songs = make_songs(root);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(root, ec);
    }

    // The loop over every point of one kind: the clean run, one run per
    // point, and the run past the last point that fails nothing. The MP3's
    // folder holds the player's own WAV of the name the conversion wants,
    // so the converted file takes a free name beside it.
    void fail_every_point(const fs::path& song, Kind kind) {
        const auto start = std::chrono::steady_clock::now();
        CycleSetup clean_setup;
        clean_setup.song = song;
        if (song == songs.mp3) clean_setup.players_files = {songs.wav};
        clean_setup.describe_every_point = true;
        const CycleRun clean = run_cycle(clean_setup, root);
        ASSERT_TRUE(clean.exited && clean.status == 0) << describe(clean);
        ASSERT_TRUE(clean.played && clean.result_shown && clean.ended_by_end) << describe(clean);
        ASSERT_EQ(clean.opened_pages.size(), 1u) << describe(clean);
        ASSERT_TRUE(clean.message_boxes.empty()) << describe(clean);
        ASSERT_EQ(sanitizer_report(clean), "");
        const long points = kind == Kind::ALLOCATION ? clean.allocations : clean.file_operations;
        ASSERT_GT(points, 0) << "the cycle reached no " << failpoints::kind_name(kind) << " point";
        std::vector<fs::path> players_files = clean_setup.players_files;
        players_files.push_back(song);
        const Expected reference{clean.chart, clean.opened_pages.front(), players_files};

        std::map<std::string, int> sites;
        for (const std::string& p : clean.points)
            if (p.rfind(failpoints::kind_name(kind), 0) == 0) ++sites[site_of(p)];
        // The rules are found by the failing call's site: every point has one.
        ASSERT_EQ(sites.count("?"), 0u) << "points whose call site has no name";
        long kit_points = 0;
        std::size_t kit_places = 0;
        const std::vector<long> failing = points_to_fail(clean.points, kind, &kit_points, &kit_places);
        for (const long k : failing) {
            CycleSetup setup = clean_setup;
            setup.describe_every_point = false;
            setup.plan.kind = kind;
            setup.plan.ordinal = k;
            const CycleRun run = run_cycle(setup, root);
            const std::string fault = judge(run, reference);
            EXPECT_EQ(fault, "") << failpoints::kind_name(kind) << " point " << k << " of " << points << ": "
                                 << run.failed_point << "\n"
                                 << describe(run);
            std::error_code ec;
            if (fault.empty()) fs::remove_all(run.folder, ec);
        }
        // Past the last point nothing fails and the cycle ends as the clean one.
        CycleSetup past = clean_setup;
        past.describe_every_point = false;
        past.plan.kind = kind;
        past.plan.ordinal = points + 1;
        const CycleRun beyond = run_cycle(past, root);
        EXPECT_EQ(beyond.failed_point, "");
        EXPECT_TRUE(beyond.exited && beyond.status == 0 && beyond.chart == clean.chart) << describe(beyond);

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s cycle: %ld %s failure points in %zu places (the kit's: %ld in %zu places), %zu runs, %.1f s\n",
                    song.extension().c_str(), points, failpoints::kind_name(kind), sites.size(), kit_points,
                    kit_places, failing.size(), seconds);
        for (const auto& [site, count] : sites) std::printf("  %4d  %s\n", count, site.c_str());
    }

    fs::path root;
    Songs songs;
};

TEST_F(CycleFailures, EveryAllocationOfTheMp3CycleFailsInTurn) {
    fail_every_point(songs.mp3, Kind::ALLOCATION);
}

TEST_F(CycleFailures, EveryFileOperationOfTheMp3CycleFailsInTurn) {
    fail_every_point(songs.mp3, Kind::FILE_OPERATION);
}

TEST_F(CycleFailures, EveryAllocationOfTheWavCycleFailsInTurn) {
    fail_every_point(songs.wav, Kind::ALLOCATION);
}

TEST_F(CycleFailures, EveryFileOperationOfTheWavCycleFailsInTurn) {
    fail_every_point(songs.wav, Kind::FILE_OPERATION);
}

}  // namespace
