// The player's ship: loading, steering, moving, the hit test, drawing and
// the keyboard with its movement points and effect volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "field/ship.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "field/scoring.h"
#include "support/world.h"

namespace {

// Drives the ship code through shared globals, then compares those globals and the headless kit's
// records of images, sounds and drawing with worked-out values. A test sets the fields of ship and
// game it depends on, makes one or more calls, and reads the result back. In play, handle_input
// turns keys into direction flags, steer moves a goal point near the ship, move_ship steps towards
// that goal, and check_hit, draw_ship and draw_volume_display work from the resulting state.
// Tables of cases cover the limits of each rule, and longer tests run several frames with
// kit::present between them.
class ShipTest : public WorldTest {
protected:
    // A chart of the given bullets, as the play loop owns it (malloc'd).
    void set_chart(const std::vector<Bullet>& bullets) {
        // The old chart is released first, so game.ene must be null or come from malloc here. The
        // array gets one slot more than the chart needs, which keeps the size above zero for an
        // empty chart; that last slot is never filled and ene_count leaves it out.
        std::free(game.ene);
        game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * (bullets.size() + 1)));
        for (size_t i = 0; i < bullets.size(); ++i) game.ene[i] = bullets[i];
        game.ene_count = static_cast<int>(bullets.size());
    }

    // Puts score, waiting points and rates at known values, so an expected score reads as 5000
    // plus what was committed. last_move_code is not touched here; a test that needs a certain
    // previous code sets it itself.
    void start_play_fields() {
        game.score = 5000;
        game.best_score = 0;
        game.pending_points = 0;
        for (float& r : game.direction_rates) r = 1.0f;
    }
};

// Value initialisation zeroes the remaining fields, so a case depends only on the arguments. x and
// y are the top left corner, and kind and initial_kind start out equal.
Bullet bullet(int kind, float x, float y, int width, int height) {
    Bullet b{};
    b.kind = b.initial_kind = kind;
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    return b;
}

// The returned pointers refer into frame.ops, so use them before anything more is drawn to that
// frame or the frame goes away. Drawing order is kept, which the draw_ship test relies on when it
// compares by index.
std::vector<const headless::DrawOp*> images(const headless::Frame& frame) {
    std::vector<const headless::DrawOp*> out;
    for (const headless::DrawOp& op : frame.ops)
        if (op.kind == headless::DrawOp::IMAGE) out.push_back(&op);
    return out;
}

// ------------------------------------------------------------ init_field

TEST_F(ShipTest, InitFieldLoadsShipSoundAndBulletImagesForANewChart) {
    // These values differ from what a fresh start would give, so the checks can tell fields that
    // init_field resets, such as invincible_frames, from those it leaves alone, such as the trail.
    ship.trail_x[1] = 33.0f;
    ship.move_left = true;
    ship.volume_display_frames = 7;
    ship.invincible_frames = 40;
    int old_bullets[6];
    // The handles are copied aside because init_field overwrites the globals, and the release of
    // the old resources can only be checked through the old handles.
    for (int i = 0; i < 6; ++i) old_bullets[i] = game.bullet_images[i] = kit::load_image("old.png");
    int old_ship = ship.image = kit::load_image("old ship.png");
    int old_sound = ship.hit_sound = kit::load_sound("old.wav", 1);

    // With the cursor at 0 init_field replaces the six bullet images; the retry test below uses 1,
    // where they must survive.
    game.menu_cursor = 0;
    init_field();

    EXPECT_FLOAT_EQ(ship.x, 100.0f);
    EXPECT_FLOAT_EQ(ship.y, 220.0f);
    EXPECT_FLOAT_EQ(ship.goal_x, 100.0f);
    EXPECT_FLOAT_EQ(ship.goal_y, 220.0f);
    EXPECT_FLOAT_EQ(ship.speed, 6.0f);
    EXPECT_EQ(ship.invincible_frames, 0);
    EXPECT_EQ(ship.effect_volume, 50);
    // The trail, the flags and the volume display carry over.
    EXPECT_FLOAT_EQ(ship.trail_x[1], 33.0f);
    EXPECT_TRUE(ship.move_left);
    EXPECT_EQ(ship.volume_display_frames, 7);

    EXPECT_EQ(headless::image_path(old_ship), "");
    EXPECT_EQ(headless::image_path(ship.image), "Resorce\\Bullet.png");
    EXPECT_TRUE(headless::sound(old_sound)->deleted);
    headless::Sound* hit = headless::sound(ship.hit_sound);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path, "ピチューン効果音.wav");
    EXPECT_EQ(hit->buffers, 3);
    // The new sound has to be given the reset effect volume of 50; loading it and resetting
    // ship.effect_volume separately would not be enough.
    EXPECT_EQ(hit->volume, 50);
    EXPECT_FALSE(hit->deleted);

    const char* files[6] = {"Resorce\\Bullet_RED.png",    "Resorce\\Bullet_BLUE.png",
                            "Resorce\\Bullet_GREEN.png",  "Resorce\\Bullet_VIOLET.png",
                            "Resorce\\Bullet.png",        "Resorce\\Bullet2.png"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(headless::image_path(game.bullet_images[i]), files[i]) << i;
        EXPECT_EQ(headless::image_path(old_bullets[i]), "") << "old image " << i << " released";
    }
    // Six bullet images plus the ship's make 7. Any of the seven old images left unreleased would
    // push the count higher.
    EXPECT_EQ(headless::live_image_count(), 7);
}

TEST_F(ShipTest, InitFieldAfterRetryKeepsTheBulletImages) {
    game.menu_cursor = 0;
    init_field();
    int before[6];
    for (int i = 0; i < 6; ++i) before[i] = game.bullet_images[i];
    int first_ship = ship.image;

    game.menu_cursor = 1;
    init_field();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game.bullet_images[i], before[i]);
        EXPECT_NE(headless::image_path(before[i]), "");
    }
    EXPECT_NE(ship.image, first_ship) << "the ship's image is reloaded every play";
    EXPECT_EQ(headless::image_path(first_ship), "");
    // Still 7 after the second call: six kept bullet images and one new ship image. A ship image
    // that was loaded again without freeing the first would give 8.
    EXPECT_EQ(headless::live_image_count(), 7);
}

// ------------------------------------------------------------ set_direction

struct DirectionCase {
    const char* code;
    bool up, down, right, left;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the same namespace as
// the type. With it a failure shows the readable code instead of the raw bytes of the struct.
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }


class Directions : public ShipTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(Directions, EveryCodeSetsAllFourFlags) {
    const DirectionCase c = GetParam();
    // Starting once with all flags clear and once with all set catches a code that sets its own
    // flags but forgets to clear the others, or the reverse.
    for (bool start : {false, true}) {
        ship.move_up = ship.move_down = ship.move_right = ship.move_left = start;
        set_direction(c.code);
        EXPECT_EQ(ship.move_up, c.up) << c.code;
        EXPECT_EQ(ship.move_down, c.down) << c.code;
        EXPECT_EQ(ship.move_right, c.right) << c.code;
        EXPECT_EQ(ship.move_left, c.left) << c.code;
    }
}

// The four diagonals are matched as whole codes with the vertical letter first. "RU" is therefore
// not a diagonal: it falls back to its first character and means right alone, just as "LD" means
// left alone.
INSTANTIATE_TEST_SUITE_P(
    Codes, Directions,
    ::testing::Values(DirectionCase{"UR", 1, 0, 1, 0}, DirectionCase{"UL", 1, 0, 0, 1},
                      DirectionCase{"DR", 0, 1, 1, 0}, DirectionCase{"DL", 0, 1, 0, 1},
                      DirectionCase{"U", 1, 0, 0, 0}, DirectionCase{"D", 0, 1, 0, 0},
                      DirectionCase{"R", 0, 0, 1, 0}, DirectionCase{"L", 0, 0, 0, 1},
                      DirectionCase{"N", 0, 0, 0, 0},
                      // other codes: the first character decides
                      DirectionCase{"UX", 1, 0, 0, 0}, DirectionCase{"RU", 0, 0, 1, 0},
                      DirectionCase{"LD", 0, 0, 0, 1}, DirectionCase{"Nope", 0, 0, 0, 0}));

TEST_F(ShipTest, UnknownCodeLeavesTheFlags) {
    // "DR" gives a known mixed state, two flags set and two clear, so any change by the later
    // codes would show. Lower case "ur" counts as unknown, since matching is case sensitive.
    set_direction("DR");
    set_direction("Q");
    set_direction("");
    set_direction("ur");
    EXPECT_TRUE(ship.move_down);
    EXPECT_TRUE(ship.move_right);
    EXPECT_FALSE(ship.move_up);
    EXPECT_FALSE(ship.move_left);
}

// ------------------------------------------------------------ steer

struct SteerCase {
    // Also becomes the last part of the test's name through the lambda below, so it must be unique
    // in the table and hold only letters, digits and underscores.
    const char* name;
    const char* code;
    float x, y, goal_x, goal_y;
    float want_goal_x, want_goal_y;
};
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }


class Steering : public ShipTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, GoalFollowsTheFlagsWithinItsLimits) {
    const SteerCase c = GetParam();
    ship.x = c.x;
    ship.y = c.y;
    ship.goal_x = c.goal_x;
    ship.goal_y = c.goal_y;
    set_direction(c.code);
    steer();
    EXPECT_FLOAT_EQ(ship.goal_x, c.want_goal_x);
    EXPECT_FLOAT_EQ(ship.goal_y, c.want_goal_y);
    EXPECT_FLOAT_EQ(ship.x, c.x) << "steer moves only the goal";
    EXPECT_FLOAT_EQ(ship.y, c.y);
}

// A free direction puts the goal 3 pixels from the ship, not 3 pixels from the old goal: with y
// 200 and goal_y 61, up gives 197. The limits are exclusive: up needs goal_y above 60, down goal_y
// below 420, right goal_x below 490, and left the ship's x above 40. A blocked axis keeps its old
// goal.
INSTANTIATE_TEST_SUITE_P(
    Limits, Steering,
    ::testing::Values(
        SteerCase{"Up", "U", 200, 200, 0, 0, 0, 0},  // goal_y 0 is not above 60
        SteerCase{"UpFree", "U", 200, 200, 7, 61, 7, 197},
        SteerCase{"UpAtLimit", "U", 200, 200, 7, 60, 7, 60},
        SteerCase{"DownFree", "D", 200, 200, 7, 419.5f, 7, 203},
        SteerCase{"DownAtLimit", "D", 200, 200, 7, 420, 7, 420},
        SteerCase{"RightFree", "R", 300, 200, 489.9f, 9, 303, 9},
        SteerCase{"RightLimitOnGoal", "R", 300, 200, 490, 9, 490, 9},
        // Left tests the ship's own x, not the goal's
        SteerCase{"LeftGoalFarLeft", "L", 41, 200, -500, 9, 38, 9},
        SteerCase{"LeftShipAtLimit", "L", 40, 200, 300, 9, 300, 9},
        SteerCase{"LeftShipPastLimit", "L", 12.5f, 200, 300, 9, 300, 9},
        SteerCase{"UpRight", "UR", 100.25f, 220.75f, 100, 220, 103.25f, 217.75f},
        SteerCase{"DownLeftAtBothLimits", "DL", 40, 300, 9, 420, 9, 420},
        SteerCase{"NoFlags", "N", 100, 100, 5, 5, 5, 5}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ move_ship

TEST_F(ShipTest, MoveTakesAFullStepTowardsTheGoalAndOvershoots) {
    ship.speed = 6.0f;
    ship.x = 100.0f;
    ship.y = 220.0f;
    ship.goal_x = 100.0f;
    ship.goal_y = 217.0f;  // 3 pixels above
    // A flag only lets the ship move; the heading comes from the goal. The diagonal step further
    // down still has just the up flag set, yet it moves on both axes.
    set_direction("U");
    move_ship();
    EXPECT_FLOAT_EQ(ship.x, 100.0f);
    // The step is the full speed of 6 even though the goal is 3 away, so 220 becomes 214, 3 pixels
    // beyond the goal.
    EXPECT_FLOAT_EQ(ship.y, 214.0f);

    // Diagonal: 6 * cos(pi/4) on both axes.
    ship.x = 100.0f;
    ship.y = 220.0f;
    ship.goal_x = 103.0f;
    ship.goal_y = 217.0f;
    move_ship();
    EXPECT_FLOAT_EQ(ship.x, 100.0f + 6.0f * static_cast<float>(std::sqrt(0.5)));
    EXPECT_FLOAT_EQ(ship.y, 220.0f - 6.0f * static_cast<float>(std::sqrt(0.5)));
}

// With no distance to the goal the heading angle comes out as 0, which points along positive x.
// That is why the ship goes from 50 to 56 although the down flag is set. In the second half the
// goal is far off, but without a flag the position must not change.
TEST_F(ShipTest, GoalOnTheShipHeadsRightAndNoFlagStaysPut) {
    ship.speed = 6.0f;
    ship.x = ship.goal_x = 50.0f;
    ship.y = ship.goal_y = 70.0f;
    set_direction("D");
    move_ship();
    EXPECT_FLOAT_EQ(ship.x, 56.0f);
    EXPECT_FLOAT_EQ(ship.y, 70.0f);

    set_direction("N");
    ship.goal_x = 400.0f;
    move_ship();
    EXPECT_FLOAT_EQ(ship.x, 56.0f);
    EXPECT_FLOAT_EQ(ship.y, 70.0f);
}

TEST_F(ShipTest, HeldKeyAtTheRightLimitSwingsAcrossTheGoal) {
    ship.speed = 6.0f;
    ship.x = 488.0f;
    ship.y = 200.0f;
    // A goal of 491 is already past the limit of 490, so steer leaves it where it is. Each step of
    // 6 then crosses it: 488 goes to 494, 3 to the right of the goal, and the next step leads back
    // to 488.
    ship.goal_x = 491.0f;
    ship.goal_y = 200.0f;
    set_direction("R");
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        steer();
        move_ship();
        xs.push_back(ship.x);
    }
    EXPECT_FLOAT_EQ(ship.goal_x, 491.0f);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_FLOAT_EQ(xs[0], 494.0f);
    EXPECT_FLOAT_EQ(xs[1], 488.0f);
    EXPECT_FLOAT_EQ(xs[2], 494.0f);
    EXPECT_FLOAT_EQ(xs[3], 488.0f);
    // The way back uses an angle of pi, whose sine is not exactly zero in floating point, so y may
    // drift by a tiny amount and needs a tolerance.
    EXPECT_NEAR(ship.y, 200.0f, 1e-4);
}

TEST_F(ShipTest, TrailShiftsOnEveryMoveEvenStandingStill) {
    ship.speed = 6.0f;
    ship.x = ship.goal_x = 10.0f;
    ship.y = ship.goal_y = 20.0f;
    set_direction("R");
    move_ship();  // to 16
    move_ship();  // heading back to the goal: 10
    set_direction("N");
    move_ship();
    // Entries run from newest to oldest and hold the position after each move. The three moves end
    // at 16, 10 and 10, so index 2 holds 16 until the fourth move pushes it out.
    EXPECT_FLOAT_EQ(ship.trail_x[0], 10.0f);
    EXPECT_FLOAT_EQ(ship.trail_x[1], 10.0f);
    EXPECT_FLOAT_EQ(ship.trail_x[2], 16.0f);
    EXPECT_FLOAT_EQ(ship.trail_y[2], 20.0f);
    move_ship();
    EXPECT_FLOAT_EQ(ship.trail_x[2], 10.0f);
}

// ------------------------------------------------------------ check_hit

struct HitCase {
    const char* name;
    Bullet b;
    float x, y;
    bool hit;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }


class HitTest : public ShipTest, public ::testing::WithParamInterface<HitCase> {};

// A hit has three effects that must agree: the return value, 100 invincible frames and one play of
// the sound. A miss must leave all three untouched, so the sound is loaded in both cases.
TEST_P(HitTest, ShipBoxMustLieStrictlyInside) {
    const HitCase c = GetParam();
    ship.hit_sound = kit::load_sound("ピチューン効果音.wav", 3);
    ship.x = c.x;
    ship.y = c.y;
    set_chart({c.b});
    EXPECT_EQ(check_hit(1), c.hit);
    EXPECT_EQ(ship.invincible_frames, c.hit ? 100 : 0);
    EXPECT_EQ(headless::sound(ship.hit_sound)->play_count, c.hit ? 1 : 0);
}

// The ship's box is 10 x 10, and an edge that merely touches does not count. For a 12 wide bullet
// at 100, x must be above 100 and x + 10 below 112, which leaves 100 to 102 without its ends. For
// kind 5, 60 wide, the same sum gives 100 to 150.
INSTANTIATE_TEST_SUITE_P(
    Windows, HitTest,
    ::testing::Values(
        // kind 3, 12 x 12 at (100, 100): only x, y in (100, 102) hit
        HitCase{"Kind3Inside", bullet(3, 100, 100, 12, 12), 101, 101, true},
        HitCase{"Kind3InsideFraction", bullet(3, 100, 100, 12, 12), 100.01f, 101.99f, true},
        HitCase{"Kind3LeftEdgesMeet", bullet(3, 100, 100, 12, 12), 100, 101, false},
        HitCase{"Kind3RightEdgesMeet", bullet(3, 100, 100, 12, 12), 102, 101, false},
        HitCase{"Kind3TopEdgesMeet", bullet(3, 100, 100, 12, 12), 101, 100, false},
        HitCase{"Kind3BottomEdgesMeet", bullet(3, 100, 100, 12, 12), 101, 102, false},
        HitCase{"Kind3Outside", bullet(3, 100, 100, 12, 12), 90, 101, false},
        // kind 5, 60 x 12: wide horizontally, 2 pixels vertically
        HitCase{"Kind5Inside", bullet(5, 100, 100, 60, 12), 140, 101, true},
        HitCase{"Kind5RightEdgesMeet", bullet(5, 100, 100, 60, 12), 150, 101, false},
        HitCase{"Kind5TooLow", bullet(5, 100, 100, 60, 12), 140, 102.5f, false},
        HitCase{"Kind1Inside", bullet(1, 0, 0, 40, 40), 15, 15, true},
        // kind 6 lines never hit, however large
        HitCase{"Kind6Skipped", bullet(6, 0, 0, 640, 480), 300, 200, false}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(ShipTest, HitStopsAtTheFirstHittingRecordAndSkipsLinesBeforeIt) {
    ship.hit_sound = kit::load_sound("hit.wav", 3);
    ship.x = 101;
    ship.y = 101;
    // The line and the bullet at x 500 are passed over, the third record hits, and the fourth
    // would hit as well since it spans 90 to 130. A single play of the sound shows that the search
    // ended at the third.
    set_chart({bullet(6, 0, 0, 640, 480), bullet(2, 500, 100, 20, 20), bullet(3, 100, 100, 12, 12),
               bullet(1, 90, 90, 40, 40)});
    EXPECT_TRUE(check_hit(4));
    EXPECT_EQ(headless::sound(ship.hit_sound)->play_count, 1);
    // Only the first `count` records are tested.
    ship.invincible_frames = 0;
    EXPECT_FALSE(check_hit(2));
}

TEST_F(ShipTest, InvincibilityLastsExactly100Calls) {
    ship.hit_sound = kit::load_sound("hit.wav", 3);
    ship.x = 101;
    ship.y = 101;
    set_chart({bullet(3, 100, 100, 12, 12)});
    ASSERT_TRUE(check_hit(1));
    // Each call during invincibility takes one off the count and returns false, including the call
    // that takes it from 1 to 0. The ship still overlaps the bullet, so call 101 hits again.
    for (int call = 1; call <= 100; ++call) {
        ASSERT_FALSE(check_hit(1)) << "call " << call << " after the hit";
        ASSERT_EQ(ship.invincible_frames, 100 - call);
    }
    EXPECT_TRUE(check_hit(1)) << "the count reached 0 on the previous call";
    EXPECT_EQ(headless::sound(ship.hit_sound)->play_count, 2);
}

// The countdown belongs to check_hit itself, so it has to be called each frame even when no bullet
// is in play. At 0 it stays there instead of going negative.
TEST_F(ShipTest, InvincibleCountRunsDownWithoutBullets) {
    ship.invincible_frames = 2;
    EXPECT_FALSE(check_hit(0));
    EXPECT_EQ(ship.invincible_frames, 1);
    EXPECT_FALSE(check_hit(0));
    EXPECT_EQ(ship.invincible_frames, 0);
    EXPECT_FALSE(check_hit(0));
    EXPECT_EQ(ship.invincible_frames, 0);
}

TEST_F(ShipTest, CountLargerThanTheChartReadsOnlyTheChart) {
    ship.x = 101;
    ship.y = 101;
    // This bullet misses, so the search cannot end early on a hit and has to stop at ene_count,
    // which is 1, rather than at the 50 asked for.
    set_chart({bullet(2, 300, 300, 20, 20)});
    EXPECT_FALSE(check_hit(50));
}

// ------------------------------------------------------------ draw_ship

TEST_F(ShipTest, DrawShipAdditiveTwiceThenTheFadingTrail) {
    ship.image = kit::load_image("Resorce\\Bullet.png");
    // Fractions and a negative coordinate show how pixels are found: each edge is worked out in
    // floating point and then cut towards zero. For y -3.5 the top is -3, not -4, and the bottom
    // is -3.5 + 10 = 6.5, so 6. Adding 10 to the cut top would give 7.
    ship.x = 100.75f;
    ship.y = -3.5f;
    ship.trail_x[0] = 100.75f;
    ship.trail_y[0] = -3.5f;
    ship.trail_x[1] = 95.2f;
    ship.trail_y[1] = 7.9f;
    ship.trail_x[2] = 0.5f;
    ship.trail_y[2] = 200.0f;
    ship.invincible_frames = 2;  // even: drawn
    kit::set_brightness(255, 200, 200);
    draw_ship();

    std::vector<const headless::DrawOp*> drawn = images(headless::current_frame());
    ASSERT_EQ(drawn.size(), 5u);
    struct Want {
        int x1, y1, x2, y2, mode, param;
    };
    // Two additive copies of the ship come first, then the trail from newest to oldest with its
    // alpha falling by 50 each time. The newest trail entry lies on the ship itself.
    const Want want[5] = {
        {100, -3, 110, 6, kit::BLEND_ADDITIVE, 255}, {100, -3, 110, 6, kit::BLEND_ADDITIVE, 255},
        {100, -3, 110, 6, kit::BLEND_ALPHA, 200},    {95, 7, 105, 17, kit::BLEND_ALPHA, 150},
        {0, 200, 10, 210, kit::BLEND_ALPHA, 100},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(drawn[i]->x1, want[i].x1) << i;
        EXPECT_EQ(drawn[i]->y1, want[i].y1) << i;
        EXPECT_EQ(drawn[i]->x2, want[i].x2) << i;
        EXPECT_EQ(drawn[i]->y2, want[i].y2) << i;
        EXPECT_EQ(drawn[i]->blend_mode, want[i].mode) << i;
        EXPECT_EQ(drawn[i]->blend_param, want[i].param) << i;
        EXPECT_EQ(drawn[i]->image, ship.image);
        EXPECT_TRUE(drawn[i]->transparent);
        EXPECT_EQ(drawn[i]->bright_g, 200) << "the red tint covers the ship";
    }
    // The blend mode must be put back after the trail, otherwise whatever is drawn next would
    // inherit its alpha of 100.
    EXPECT_EQ(headless::blend_mode(), kit::BLEND_NONE);
    EXPECT_EQ(headless::blend_param(), 0);
}

TEST_F(ShipTest, ShipBlinksOnOddInvincibleCounts) {
    ship.image = kit::load_image("Resorce\\Bullet.png");
    kit::set_blend_mode(kit::BLEND_ALPHA, 77);
    for (short count : {short(99), short(1), short(37)}) {
        ship.invincible_frames = count;
        draw_ship();
    }
    EXPECT_TRUE(images(headless::current_frame()).empty());
    EXPECT_EQ(headless::blend_param(), 77) << "a hidden ship leaves the blend mode alone";
    for (short count : {short(100), short(0)}) {
        ship.invincible_frames = count;
        draw_ship();
    }
    // No frame is presented in this test, so drawings add up in the current frame: the counts 100
    // and 0 draw five images each.
    EXPECT_EQ(images(headless::current_frame()).size(), 10u);
}

// ------------------------------------------------------------ keyboard

struct KeyCase {
    const char* name;
    std::vector<int> keys;
    bool up, down, right, left;
    // score holds what was committed within the single frame, pending what was earned but still
    // waits for the movement code's first letter to change.
    int score, pending;
    char last_code;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }


class Keys : public ShipTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, CombinationsSetTheHeadingRewardAndCommit) {
    const KeyCase c = GetParam();
    start_play_fields();
    // The last two arguments are the first and last frame of the hold, both included, so the keys
    // are down for just the frame that handle_input sees.
    for (int key : c.keys) headless::hold_key(key, 0, 0);
    handle_input();
    EXPECT_EQ(ship.move_up, c.up);
    EXPECT_EQ(ship.move_down, c.down);
    EXPECT_EQ(ship.move_right, c.right);
    EXPECT_EQ(ship.move_left, c.left);
    EXPECT_EQ(game.score, c.score);
    EXPECT_EQ(game.pending_points, c.pending);
    EXPECT_EQ(last_move_code, c.last_code);
}

using kit::KEY_DOWN;
using kit::KEY_LEFT;
using kit::KEY_RIGHT;
using kit::KEY_UP;

// A step earns 10 times the direction's rate, and the rate then grows by 0.1, so up earns 10 and
// then 11. With all four keys four headings are applied in turn: 20 is committed at once, 21 + 20
// follow when the letter turns to D, giving 5061, and the last 21 stay pending. A direction that
// sat out a step has cooled enough to earn 10 again.
INSTANTIATE_TEST_SUITE_P(
    Combinations, Keys,
    ::testing::Values(
        // the first commit of a play adds the first step's 10 points per direction
        KeyCase{"Up", {KEY_UP}, 1, 0, 0, 0, 5010, 0, 'U'},
        KeyCase{"Left", {KEY_LEFT}, 0, 0, 0, 1, 5010, 0, 'L'},
        KeyCase{"UpRight", {KEY_UP, KEY_RIGHT}, 1, 0, 1, 0, 5020, 0, 'U'},
        KeyCase{"DownLeft", {KEY_DOWN, KEY_LEFT}, 0, 1, 0, 1, 5020, 0, 'D'},
        KeyCase{"UpAndDownActAsUp", {KEY_UP, KEY_DOWN}, 1, 0, 0, 0, 5010, 0, 'U'},
        KeyCase{"LeftAndRightActAsRight", {KEY_LEFT, KEY_RIGHT}, 0, 0, 1, 0, 5010, 0, 'R'},
        // UR commits 20; UL earns left 10 + up 11 and keeps them (same "U")
        KeyCase{"UpLeftRightLeavesUL", {KEY_UP, KEY_LEFT, KEY_RIGHT}, 1, 0, 0, 1, 5020, 21, 'U'},
        // UR commits 20; UL 21 and DR 20 commit with "D"; DL's 21 wait
        KeyCase{"AllFourLeaveDL", {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, 0, 1, 0, 1, 5061, 21, 'D'},
        KeyCase{"NoneCommitsN", {}, 0, 0, 0, 0, 5000, 0, 'N'}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ShipTest, InvincibleShipSteersButEarnsAndCommitsNothing) {
    start_play_fields();
    game.pending_points = 300;
    // The code differs from the "D" these keys produce, so without invincibility the 300 waiting
    // points would be committed. Keeping 'U' shows that the remembered code is frozen too.
    last_move_code = 'U';
    ship.invincible_frames = 5;
    headless::hold_key(kit::KEY_DOWN, 0, 0);
    headless::hold_key(kit::KEY_RIGHT, 0, 0);
    handle_input();
    EXPECT_TRUE(ship.move_down);
    EXPECT_TRUE(ship.move_right);
    EXPECT_EQ(game.score, 5000);
    EXPECT_EQ(game.pending_points, 300);
    EXPECT_EQ(last_move_code, 'U');
    for (float r : game.direction_rates) EXPECT_FLOAT_EQ(r, 1.0f);
}

TEST_F(ShipTest, HoldingOneWayCollectsUntilTheKeyIsReleased) {
    start_play_fields();
    headless::hold_key(kit::KEY_UP, 0, 3);
    for (int frame = 0; frame < 5; ++frame) {
        handle_input();
        kit::present();
    }
    // 10 committed at once; 11 + 12 + 13 waited until "N" on frame 4.
    EXPECT_EQ(game.score, 5046);
    // best_score started at 0 and has to follow the score when points are committed.
    EXPECT_EQ(game.best_score, 5046);
    EXPECT_EQ(game.pending_points, 0);
    EXPECT_EQ(last_move_code, 'N');
}

TEST_F(ShipTest, RatesRiseTo10AndDecayTo105) {
    start_play_fields();
    // Up is held for 150 frames, long enough to reach the top rate after 90 steps and then stay
    // there. Down takes over for 451 frames, which lets up cool to its floor while down climbs.
    headless::hold_key(kit::KEY_UP, 0, 149);
    headless::hold_key(kit::KEY_DOWN, 150, 600);
    int points_last_up_frame = 0;
    for (int frame = 0; frame <= 600; ++frame) {
        int before = game.pending_points;
        handle_input();
        if (frame == 149) points_last_up_frame = game.pending_points - before;
        if (frame == 88) {
            EXPECT_LT(game.direction_rates[1], 10.0f) << "89 steps of 0.1 from 1.0";
        }
        if (frame == 89) {
            EXPECT_GE(game.direction_rates[1], 10.0f);
        }
        kit::present();
    }
    // Up stopped growing just past 10 and earns 100 a step.
    EXPECT_EQ(points_last_up_frame, 100);
    // Down now earns while up has cooled to its floor.
    float up = game.direction_rates[1];
    EXPECT_LE(static_cast<double>(up), 1.05);
    EXPECT_GT(up, 1.0f);
    float down = game.direction_rates[3];
    EXPECT_GE(down, 10.0f);
    EXPECT_LT(down, 10.1f);
    // Left and right never earned: they stayed at 1.0.
    EXPECT_FLOAT_EQ(game.direction_rates[0], 1.0f);
    EXPECT_FLOAT_EQ(game.direction_rates[2], 1.0f);

    // This call falls on frame 601, after the hold on down has ended, so it checks that a frame
    // without a direction changes neither rate.
    handle_input();
    EXPECT_EQ(game.direction_rates[1], up) << "no further decay at the floor";
    EXPECT_EQ(game.direction_rates[3], down) << "no further growth at the top";
}

// ------------------------------------------------------------ effect volume

struct VolumeCase {
    const char* name;
    std::vector<int> keys;
    int volume_before, display_before;
    int volume_after, display_after;
    bool set_volume;
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }


class Volume : public ShipTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(Volume, ZLowersXRaisesWithinLimits) {
    const VolumeCase c = GetParam();
    ship.hit_sound = kit::load_sound("ピチューン効果音.wav", 3);
    // 123 is a volume that no case produces, so finding it afterwards proves that the sound's
    // volume was not set.
    kit::set_sound_volume(ship.hit_sound, 123);
    ship.effect_volume = c.volume_before;
    ship.volume_display_frames = c.display_before;
    for (int key : c.keys) headless::hold_key(key, 0, 0);
    handle_input();
    EXPECT_EQ(ship.effect_volume, c.volume_after);
    EXPECT_EQ(ship.volume_display_frames, c.display_after);
    EXPECT_EQ(headless::sound(ship.hit_sound)->volume, c.set_volume ? c.volume_after : 123);
}

using kit::KEY_X;
using kit::KEY_Z;

// A key is accepted while the display count is below 90, so 89 works and 90 waits. An accepted key
// moves the volume by 5 within 0 to 255 and restarts the count at 100, even when the volume is
// already at its limit.
INSTANTIATE_TEST_SUITE_P(
    Keys, Volume,
    ::testing::Values(VolumeCase{"ZLowers", {KEY_Z}, 50, 0, 45, 100, true},
                      VolumeCase{"XRaises", {KEY_X}, 50, 0, 55, 100, true},
                      VolumeCase{"ZAtZeroOnlyShows", {KEY_Z}, 0, 0, 0, 100, true},
                      VolumeCase{"XAt255OnlyShows", {KEY_X}, 255, 12, 255, 100, true},
                      VolumeCase{"ZAt5", {KEY_Z}, 5, 0, 0, 100, true},
                      VolumeCase{"XAt250", {KEY_X}, 250, 0, 255, 100, true},
                      VolumeCase{"ZWinsOverX", {KEY_Z, KEY_X}, 50, 0, 45, 100, true},
                      VolumeCase{"Display89Ready", {KEY_X}, 50, 89, 55, 100, true},
                      VolumeCase{"Display90Waits", {KEY_X}, 50, 90, 50, 90, false},
                      VolumeCase{"NoKey", {}, 50, 30, 50, 30, false}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(ShipTest, HeldVolumeKeyRepeatsEvery11Frames) {
    ship.hit_sound = kit::load_sound("hit.wav", 3);
    ship.effect_volume = 50;
    headless::hold_key(kit::KEY_Z, 0, 29);
    std::vector<int> changed_on;
    for (int frame = 0; frame < 40; ++frame) {
        int before = ship.effect_volume;
        draw_volume_display();
        handle_input();
        if (ship.effect_volume != before) changed_on.push_back(frame);
        kit::present();
    }
    // A change on frame 0 sets the count to 100 and each drawn frame takes one off. It stands at
    // 90 on frame 10, which still blocks, and at 89 on frame 11, which lets the key through. The
    // next turn would be frame 33, after the release, so three steps take 50 to 35.
    EXPECT_EQ(changed_on, (std::vector<int>{0, 11, 22}));
    EXPECT_EQ(ship.effect_volume, 35);
}

TEST_F(ShipTest, VolumeTextShowsForTheCountedFrames) {
    ship.effect_volume = 45;
    ship.volume_display_frames = 2;
    for (int frame = 0; frame < 3; ++frame) {
        draw_volume_display();
        kit::present();
    }
    ASSERT_EQ(headless::frames().size(), 3u);
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<const headless::DrawOp*> texts = headless::texts(headless::frames()[frame]);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, "効果音音量=45");
        EXPECT_EQ(texts[0]->x1, 250);
        EXPECT_EQ(texts[0]->y1, 380);
        EXPECT_EQ(texts[0]->color, kit::pack_color(150, 255, 150));
        EXPECT_EQ(texts[0]->edge, 0u);
    }
    // The text is drawn while the count is above 0 and the count drops with each drawing, so a
    // count of 2 gives two frames of text. The third call draws nothing and leaves the count at 0.
    EXPECT_TRUE(headless::texts(headless::frames()[2]).empty());
    EXPECT_EQ(ship.volume_display_frames, 0);
}

}  // namespace
