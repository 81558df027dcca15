// The injector reaches the game's own allocations and file operations and
// the kit's allocations, and nothing of the tests'; a planned point fails as the machine
// would.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "failures/failure_injector.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "shell/result.h"
#include "support/world.h"

using failpoints::Kind;

namespace {

class FailureInjector : public WorldTest {
protected:
    void TearDown() override {
        failpoints::disarm();
        WorldTest::TearDown();
    }
};

TEST_F(FailureInjector, CountsTheGamesAndTheKitsAllocationsAndTheGamesFileOperationsOnly) {
    failpoints::arm({}, -1, false);
    // the test's own work is not counted
    std::vector<std::string> own(50, std::string(100, 'x'));
    write_file("own.txt", own.front());
    EXPECT_EQ(failpoints::reached(Kind::ALLOCATION), 0);
    EXPECT_EQ(failpoints::reached(Kind::FILE_OPERATION), 0);
    // the kit's allocations are, its file operations are not
    kit::draw_text(0, 0, std::string(100, 'y').c_str(), 0, 0);
    kit::present();
    const long kits = failpoints::reached(Kind::ALLOCATION);
    EXPECT_GT(kits, 0);
    EXPECT_EQ(failpoints::reached(Kind::FILE_OPERATION), 0);
    // the game's is
    EXPECT_TRUE(write_share_page());
    EXPECT_GT(failpoints::reached(Kind::ALLOCATION), kits);
    EXPECT_EQ(failpoints::reached(Kind::FILE_OPERATION), 3);  // open, put, close
    EXPECT_FALSE(failpoints::failed());
}

TEST_F(FailureInjector, FailsThePlannedPointAsTheMachineWould) {
    struct Case {
        const char* name;
        failpoints::Plan plan;
    };
    const Case cases[] = {
        {"the first allocation", {Kind::ALLOCATION, 1, "", ""}},
        {"the page's creation", {Kind::FILE_OPERATION, 1, "", ""}},
        {"the page's text written", {Kind::FILE_OPERATION, 1, "write_share_page", "fputs"}},
        {"the page's close", {Kind::FILE_OPERATION, 3, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("Twitter.html");
        headless::reset();
        failpoints::arm(c.plan, -1, false);
        if (c.plan.kind == Kind::ALLOCATION) {
            EXPECT_THROW(share_page_text(), std::bad_alloc);
        } else {
            EXPECT_FALSE(write_share_page());
            EXPECT_FALSE(std::filesystem::exists("Twitter.html"));
            EXPECT_TRUE(headless::shell_opens().empty());
        }
        EXPECT_TRUE(failpoints::failed());
        failpoints::disarm();
    }
}

}  // namespace
