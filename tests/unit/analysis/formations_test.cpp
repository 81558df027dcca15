// The six formations of the chart and the rule that picks one per block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/formations.h"
#include "kit/headless/headless.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/world.h"

namespace {

// One expected record: everything but x (always 500) follows from these.
struct Expected {
    int kind;
    float y;
    // Converted to radians with one narrowing to float, and compared exactly with the placed
    // angle.
    int degrees;
    float speed;
    // Chart position in audio samples. Dividing by 44100 gives the departure time in seconds, so
    // START, 90,112, becomes about 2.043 s.
    int sample_index;
    bool redirect;
};

class FormationTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // malloc leaves the records uninitialised, so a field the placement code does not write
        // holds whatever was in memory. The zero checks on width and height therefore test an
        // actual write, not a cleared array.
        game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
        game.ene_count = 10000;
        // Handle 101 + i sits at index i, so a bullet of kind k should carry image 100 + k. For
        // example kind 5 uses index 4, handle 105. expect_records relies on this numbering.
        for (int i = 0; i < 6; ++i) game.bullet_images[i] = 101 + i;
        ene_used = 0;
    }

    // Every field of the placed state of records first.. against the table.
    void expect_records(int first, const std::vector<Expected>& table) {
        // Checked first, because the loop below would otherwise read records that were not placed.
        // With first = 7 and 16 expected records, ene_used has to be 23. A failed ASSERT leaves
        // this helper but not the calling test.
        ASSERT_EQ(ene_used, first + static_cast<int>(table.size()));
        for (std::size_t r = 0; r < table.size(); ++r) {
            const Expected& e = table[r];
            const Bullet& b = game.ene[first + r];
            SCOPED_TRACE("record " + std::to_string(r + 1));
            // The comparisons below are exact, so the rounding has to match: the angle is worked
            // out in double and narrowed once, while the time is divided in single precision.
            float angle = static_cast<float>(e.degrees * std::numbers::pi / 180.0);
            float time = static_cast<float>(e.sample_index) / 44100.0f;
            EXPECT_EQ(b.image, 100 + e.kind);
            EXPECT_EQ(b.kind, e.kind);
            EXPECT_EQ(b.initial_kind, e.kind);
            EXPECT_EQ(b.x, 500.0f);
            EXPECT_EQ(b.initial_x, 500.0f);
            EXPECT_EQ(b.origin_x, 500.0f);
            EXPECT_EQ(b.y, e.y);
            EXPECT_EQ(b.initial_y, e.y);
            EXPECT_EQ(b.origin_y, e.y);
            EXPECT_EQ(b.angle, angle);
            EXPECT_EQ(b.initial_angle, angle);
            EXPECT_EQ(b.speed, e.speed);
            EXPECT_EQ(b.time, time);
            EXPECT_EQ(b.initial_time, time);
            EXPECT_EQ(b.redirect, e.redirect);
            EXPECT_EQ(b.initial_redirect, e.redirect);
            // never drawn yet: no size, so it cannot be hit before its time
            EXPECT_EQ(b.width, 0);
            EXPECT_EQ(b.height, 0);
        }
    }
};

constexpr int P = 135168;  // block 2: starts at 90,112
// The volleys of A, B and D leave together at this sample. The streams of C and E start 4,410
// samples (0.1 s) later, at P - 40646, and go on in steps of 4,410.
constexpr int START = P - 45056;

TEST_F(FormationTest, FormationARedPairAndBlueSplit) {
    // 55.0 is 5 below the level 60.0, inside the range of less than 10 that selects A. The other
    // tests keep 60.0 and lower the first value to reach B, C, D and E.
    EXPECT_FALSE(add_block_formation(P, 55.0, 60.0));
    expect_records(0, {{1, 170, 180, 7, START, false},
                       {1, 275, 180, 7, START, false},
                       {2, 300, 140, 3, START, true},
                       {2, 300, 230, 3, START, true}});
}

TEST_F(FormationTest, FormationBWideRedPairAndVioletPair) {
    EXPECT_FALSE(add_block_formation(P, 48.0, 60.0));
    expect_records(0, {{1, 77, 180, 5, START, false},
                       {1, 405, 180, 5, START, false},
                       {4, 200, 200, 6, START, false},
                       {4, 320, 200, 6, START, false}});
}

TEST_F(FormationTest, FormationCBarStreamAtOneRandomHeight) {
    std::vector<int> asked;
    for (int r : {0, 300, 137}) {
        // The stub records the limit it is asked for and returns r, which fixes the height: draws
        // of 0, 300 and 137 give y = 100, 400 and 237. asked is captured by reference so the
        // requests of all three rounds collect in one list.
        headless::set_random_function([&asked, r](int max) {
            asked.push_back(max);
            return r;
        });
        // Records pile up over the rounds, so the start index is taken before the call: 0, then 8,
        // then 16.
        int first = ene_used;
        EXPECT_FALSE(add_block_formation(P, 42.0, 60.0));
        float y = static_cast<float>(r + 100);
        SCOPED_TRACE("r = " + std::to_string(r));
        expect_records(first, {{5, y, 180, 8, P - 40646, true},
                               {5, y, 180, 8, P - 36236, true},
                               {5, y, 180, 8, P - 31826, true},
                               {5, y, 180, 8, P - 27416, true},
                               {5, y, 180, 8, P - 23006, true},
                               {5, y, 180, 8, P - 18596, true},
                               {5, y, 180, 8, P - 14186, true},
                               {5, y, 180, 8, P - 9776, true}});
    }
    // one draw from 0..300 per formation
    EXPECT_EQ(asked, (std::vector<int>{300, 300, 300}));
}

TEST_F(FormationTest, FormationDBlueFan) {
    EXPECT_FALSE(add_block_formation(P, 38.0, 60.0));
    expect_records(0, {{2, 300, 140, 3, START, true},
                       {2, 300, 170, 3, START, true},
                       {2, 300, 200, 3, START, true},
                       {2, 300, 230, 3, START, true}});
}

TEST_F(FormationTest, FormationEGreenScissorsReportsItself) {
    // The return value is true for this formation, while the calls for A, B, C and D are expected
    // to return false.
    EXPECT_TRUE(add_block_formation(P, 33.0, 60.0));
    std::vector<Expected> table;
    const int times[] = {P - 40646, P - 36236, P - 31826, P - 27416, P - 23006, P - 18596, P - 14186, P - 9776};
    const int low[] = {100, 110, 120, 130, 140, 150, 160, 170};
    const int high[] = {250, 240, 230, 220, 210, 200, 190, 180};
    // Each departure time has two bullets, the low angle stored before the high one. Their angles
    // mirror each other around 175 degrees and close from 100/250 to 170/180, so record 15 is the
    // 180 degree one.
    for (int k = 0; k < 8; ++k) {
        table.push_back({3, 300, low[k], 8, times[k], false});
        table.push_back({3, 300, high[k], 8, times[k], false});
    }
    expect_records(0, table);
    // the last one flies straight left
    EXPECT_EQ(game.ene[15].angle, std::numbers::pi_v<float>);
}

TEST_F(FormationTest, FormationFGreenSweep) {
    const int p = 180224;  // block 3, the first sweep mark
    ene_used = 7;          // written after what the block already added
    add_sweep_formation(p);
    std::vector<Expected> table;
    // One bullet per 4,410 samples, turning 10 degrees each time from 100 to 250. The last has j =
    // 15: 85,702 - 66,150 = 19,552 samples before p.
    for (int j = 0; j < 16; ++j) table.push_back({3, 300, 100 + 10 * j, 8, p - 85702 + 4410 * j, false});
    expect_records(7, table);
    // starts 40,646 samples before the block's own start, ends at p - 19,552
    EXPECT_EQ(game.ene[7].time, static_cast<float>(180224 - 45056 - 40646) / 44100.0f);
    EXPECT_EQ(game.ene[22].time, static_cast<float>(180224 - 19552) / 44100.0f);
    // Index 15 is the ninth bullet of the sweep, since the sweep starts at 7: 100 + 10 * 8 = 180
    // degrees.
    EXPECT_EQ(game.ene[15].angle, std::numbers::pi_v<float>);
}

TEST_F(FormationTest, FirstBlockVolleysComeAtChartTimeZero) {
    // The volley leaves one block length before the position passed in, so 45,056 - 45,056 gives
    // sample 0.
    add_block_formation(45056, 55.0, 60.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.ene[i].time, 0.0f);
}

// Which formation a block gets: identified by its count, first kind and y.
enum Pick { NONE, A, B, C, D, E };

// The count is tested for zero before a record is read. A and B share count and first kind, so y
// separates them; D has the same count but starts with kind 2. An unknown shape fails the test
// without stopping it.
Pick picked(int first) {
    int count = ene_used - first;
    if (count == 0) return NONE;
    const Bullet& b = game.ene[first];
    if (count == 4 && b.kind == 1 && b.y == 170.0f) return A;
    if (count == 4 && b.kind == 1 && b.y == 77.0f) return B;
    if (count == 8 && b.kind == 5) return C;
    if (count == 4 && b.kind == 2) return D;
    if (count == 16 && b.kind == 3) return E;
    ADD_FAILURE() << "unknown formation of " << count << " records";
    return NONE;
}

// Each limit belongs to the quieter side. With a level above 20, a gap under 10 gives A, from 10
// B, from 16 C, from 20 D, from 24 E, and from 30 nothing. So 44.0001 against 60 is still B and
// 44.0 is C.
TEST_F(FormationTest, ChoiceRuleAtItsBoundaries) {
    struct Case {
        double block_peak, peak_level;
        Pick pick;
    } cases[] = {
        {60.0, 60.0, A},     {50.0001, 60.0, A},  {50.0, 60.0, B},   // exactly peak - 10 is B
        {44.0001, 60.0, B},  {44.0, 60.0, C},     {40.0001, 60.0, C},
        {40.0, 60.0, D},     {36.0001, 60.0, D},  {36.0, 60.0, E},
        {30.0001, 60.0, E},  {30.0, 60.0, NONE},  {11.0, 60.0, NONE},
        {20.0001, 30.0, A}, {20.0, 30.0, B},       {10.5, 38.0, E},
        {10.0, 20.0, NONE},  {10.0, 5.0, NONE},   {10.0, 0.0, NONE},  // never at 10.0 or below
        {10.0001, 20.0, A},  {15.0, 20.0, A},     {12.0, 0.0, A},     // peak_level <= 20: always A
        {0.0, 0.0, NONE},
    };
    // Formation C draws a random height. Pinning it keeps the run repeatable, and picked() does
    // not look at the y of C.
    headless::set_random_function([](int) { return 0; });
    for (const Case& c : cases) {
        int first = ene_used;
        bool scissors = add_block_formation(P, c.block_peak, c.peak_level);
        EXPECT_EQ(picked(first), c.pick) << c.block_peak << " against " << c.peak_level;
        EXPECT_EQ(scissors, c.pick == E) << c.block_peak << " against " << c.peak_level;
    }
}

}  // namespace
