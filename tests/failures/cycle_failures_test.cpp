// Every allocation and every file operation of the game fails in turn, in a
// whole cycle on a short MP3 and on a short WAV: the cycle runs once to
// count the failure points, then once for each point with that point
// failing. Every run must end as the game's rules say, never crash, never
// pass a failure off as success and never leave the temporary WAV behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "failures/cycle_runner.h"
#include "failures/failure_points.h"
#include "support/world.h"

namespace fs = std::filesystem;
using failpoints::Kind;

namespace {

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
        for (long k = 1; k <= points; ++k) {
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
        std::printf("%s cycle: %ld %s failure points in %zu places, %.1f s\n", song.extension().c_str(), points,
                    failpoints::kind_name(kind), sites.size(), seconds);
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
