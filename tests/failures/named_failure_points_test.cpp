// The failure points whose outcome the rules lay down, each failing on its
// own in the MP3 cycle: found by where the game asks, not by their number,
// so that the cases keep their meaning when the game's calls move.
#include <gtest/gtest.h>

#include <filesystem>

#include "failures/cycle_runner.h"
#include "failures/failure_points.h"
#include "support/world.h"

namespace fs = std::filesystem;

TEST(NamedFailurePoints, EachEndsAsItsRuleSays) {
    std::string templ = (fs::temp_directory_path() / "sonabel-named-failures-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path root = templ;
    const Songs songs = make_songs(root);

    // The player's own WAV holds the name the conversion wants.
    CycleSetup clean_setup;
    clean_setup.song = songs.mp3;
    clean_setup.players_files = {songs.wav};
    const CycleRun clean = run_cycle(clean_setup, root);
    ASSERT_TRUE(clean.exited && clean.status == 0 && clean.played && clean.ended_by_end) << describe(clean);
    ASSERT_EQ(clean.opened_pages.size(), 1u) << describe(clean);
    const Expected reference{clean.chart, clean.opened_pages.front(), {songs.mp3, songs.wav}};

    bool all_passed = true;
    for (const FailurePoint& point : failure_points()) {
        SCOPED_TRACE(point.name);
        CycleSetup setup = clean_setup;
        setup.plan.kind = kind_of(point.operation);
        setup.plan.site = point.site;
        setup.plan.operation = point.operation;
        setup.plan.ordinal = point.occurrence;
        const CycleRun run = run_cycle(setup, root);
        ASSERT_NE(run.failed_point, "") << "the cycle never reached " << point.operation << " in " << point.site
                                        << " (call " << point.occurrence << ")";
        // the loop judges this point by a rule of the same outcome
        const FailurePoint* rule = failure_point_for(run.failed_point);
        ASSERT_NE(rule, nullptr) << run.failed_point;
        EXPECT_EQ(rule->status, point.status);
        EXPECT_STREQ(rule->message ? rule->message : "", point.message ? point.message : "");
        const std::string fault = judge(run, reference);
        EXPECT_EQ(fault, "") << run.failed_point << "\n" << describe(run);
        all_passed = all_passed && fault.empty();
    }
    std::error_code ec;
    if (all_passed) fs::remove_all(root, ec);
}
