// Bullets: when they live, what they aim at, how they fly, turn and return.
#include <gtest/gtest.h>

#include <cmath>

#include "field/bullet.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "support/world.h"

namespace {

// Builds a bullet as if freshly placed: the current fields and their initial_ copies start equal,
// which is what restore_initial() is later measured against.
Bullet placed(int kind, float x, float y, float angle_deg, float speed, float time, bool redirect) {
    Bullet b{};
    // Kinds run from 1 to 6 and the array from 0 to 5. The range check keeps a kind such as 9 from
    // indexing past the end and gives it a separate image.
    b.image = kind >= 1 && kind <= 6 ? game.bullet_images[kind - 1] : kit::load_image("other.png");
    b.kind = b.initial_kind = kind;
    b.x = b.initial_x = b.origin_x = x;
    b.y = b.initial_y = b.origin_y = y;
    b.angle = b.initial_angle = static_cast<float>(angle_deg * M_PI / 180);
    b.speed = speed;
    b.time = b.initial_time = time;
    b.redirect = b.initial_redirect = redirect;
    // A target of -1 marks "nothing captured yet". The tests aim at other coordinates, so a bullet
    // whose target was not written cannot pass for a captured one.
    b.target_x = b.target_y = -1;
    return b;
}

class BulletTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Loaded images: the kit draws nothing for a handle that is not one.
        for (int i = 0; i < 6; ++i)
            game.bullet_images[i] = kit::load_image(("bullet" + std::to_string(i + 1) + ".png").c_str());
    }
};

}  // namespace

TEST_F(BulletTest, LiveTestAndTargetCapture) {
    // Live needs a positive time and a clock strictly past it. Capture needs a clock less than 1.0
    // past the time: 2.5 - 2.0 captures, 3.0 - 2.0 does not. A redirecting bullet also captures
    // later while the ship is above 60 or below 460, both limits excluded.
    struct Case {
        const char* what;
        float time;
        bool redirect;
        float clock, ship_y;
        bool live, captured;
    } cases[] = {
        {"time 0.0 is never live", 0.0f, false, 5.0f, 200, false, false},
        {"clock equal to time: not yet live, captured", 2.0f, false, 2.0f, 200, false, true},
        {"just after time: live and still captured", 2.0f, false, 2.5f, 200, true, true},
        {"clock - time exactly 1.0 captures nothing", 2.0f, false, 3.0f, 200, true, false},
        {"gone bullet (-1) never live, never captured", -1.0f, false, 0.5f, 200, false, false},
        {"redirect: ship above 60 captured late", 2.0f, true, 9.0f, 59.9f, true, true},
        {"redirect: ship exactly 60 not captured", 2.0f, true, 9.0f, 60.0f, true, false},
        {"redirect: ship exactly 460 not captured", 2.0f, true, 9.0f, 460.0f, true, false},
        {"redirect: ship below 460 captured", 2.0f, true, 9.0f, 460.5f, true, true},
        {"no redirect: ship at the top not captured", 2.0f, false, 9.0f, 10.0f, true, false},
    };
    for (const Case& c : cases) {
        Bullet b = placed(1, 500, 300, 180, 7, c.time, c.redirect);
        EXPECT_EQ(b.update_target(c.clock, 123.0f, c.ship_y), c.live) << c.what;
        // Both coordinates have to match, so a capture that stored just one of them counts as
        // none.
        EXPECT_EQ(b.target_x == 123.0f && b.target_y == c.ship_y, c.captured) << c.what;
    }
}

TEST_F(BulletTest, MovesAlongItsHeadingInSinglePrecision) {
    Bullet b = placed(1, 500, 300, 140, 3, 1.0f, false);
    b.move();
    float angle = static_cast<float>(140 * M_PI / 180);
    // The sine is taken in double, narrowed to float and then multiplied by the speed in float.
    // EXPECT_EQ is exact, so another order of rounding could differ in the last bit and fail.
    float y = 300.0f + static_cast<float>(std::sin(static_cast<double>(angle))) * 3.0f;
    float x = 500.0f + static_cast<float>(std::cos(static_cast<double>(angle))) * 3.0f;
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.x, x);
    // A move inside the field leaves time alone; move() changes it to -1 when the bullet is gone.
    EXPECT_EQ(b.time, 1.0f);
}

TEST_F(BulletTest, GoneOnlyBelowMinus80) {
    Bullet at = placed(1, -73.0f, 300, 180, 7, 1.0f, false);  // lands on -80.0
    at.move();
    EXPECT_FLOAT_EQ(at.x, -80.0f);
    EXPECT_EQ(at.time, 1.0f);
    // -73.5 - 7 = -80.5 lies past the limit. The bullet is then marked by time = -1, and
    // update_target() refuses it from there on even with a later clock.
    Bullet past = placed(1, -73.5f, 300, 180, 7, 1.0f, false);
    past.move();
    EXPECT_LT(past.x, -80.0f);
    EXPECT_EQ(past.time, -1.0f);
    EXPECT_FALSE(past.update_target(5.0f, 0, 0));
}

// A turn needs two things after the move: y below 50 or above 460, and x above 100. The last two
// rows keep y at 40, so x alone decides: 110 - 10 = 100 stays, 110.5 - 10 = 100.5 turns.
TEST_F(BulletTest, RedirectBoundaries) {
    // Straight up or down (angles 270 and 90 degrees) from chosen places.
    struct Case {
        const char* what;
        float x, y, angle_deg, speed;
        bool redirects;
    } cases[] = {
        {"new y exactly 50.0 stays", 300, 60, 270, 10, false},
        {"new y below 50 turns", 300, 59, 270, 10, true},
        {"new y exactly 460.0 stays", 300, 450, 90, 10, false},
        {"new y above 460 turns", 300, 451, 90, 10, true},
        {"new x exactly 100.0 stays", 110, 40, 180, 10, false},
        {"x just over 100 turns", 110.5f, 40, 180, 10, true},
    };
    for (const Case& c : cases) {
        Bullet b = placed(2, c.x, c.y, c.angle_deg, c.speed, 1.0f, true);
        b.move();
        // Kind 4 is the sign of a completed turn, and the redirect flag has to drop with it so
        // that the bullet turns once.
        EXPECT_EQ(b.kind == 4, c.redirects) << c.what << " y=" << b.y << " x=" << b.x;
        EXPECT_EQ(b.redirect, !c.redirects) << c.what;
    }
}

TEST_F(BulletTest, RedirectTurnsAKind5BarIntoAnAimedVioletBulletFromWhereItIs) {
    Bullet b = placed(5, 300, 55, 270, 8, 1.0f, true);
    // The clock is 0.5 past the bullet's time, so the ship at (100, 220) is captured here. The
    // move then takes y from 55 to about 47, below 50, and triggers the turn.
    b.update_target(1.5f, 100.0f, 220.0f);
    b.move();
    ASSERT_EQ(b.kind, 4);
    EXPECT_EQ(b.image, game.bullet_images[3]);
    EXPECT_EQ(b.origin_x, b.x);
    EXPECT_EQ(b.origin_y, b.y);
    EXPECT_FALSE(b.redirect);
    // Width and height follow the new kind when the bullet is drawn: a kind 5 bar is 60 by 12, the
    // turned bullet 20 by 20.
    b.draw();
    EXPECT_EQ(b.width, 20);
    EXPECT_EQ(b.height, 20);
    const headless::DrawOp& op = headless::current_frame().ops.back();
    EXPECT_EQ(op.image, game.bullet_images[3]);
    EXPECT_EQ(op.x2 - op.x1, 20);

    // Next move: heading from the fixed origin towards the captured ship.
    float ox = b.origin_x, oy = b.origin_y;
    // The origin was copied before this call because the heading is measured from it, not from the
    // moving position. From about (300, 47) to (100, 220) that is atan2(173, -200), roughly 139
    // degrees.
    b.move();
    float expected = static_cast<float>(std::atan2(static_cast<double>(220.0f - oy), static_cast<double>(100.0f - ox)));
    EXPECT_EQ(b.angle, expected);
}

TEST_F(BulletTest, AimedBulletOnItsTargetHeadsRight) {
    Bullet b = placed(4, 200, 200, 90, 6, 1.0f, false);
    b.target_x = 200;
    b.target_y = 200;
    // Origin and target coincide, so atan2(0, 0) yields 0. The 90 degrees given at placement are
    // overwritten and x grows by the speed: 200 + 6.
    b.move();
    EXPECT_EQ(b.angle, 0.0f);
    EXPECT_FLOAT_EQ(b.x, 206.0f);
    EXPECT_FLOAT_EQ(b.y, 200.0f);
}

TEST_F(BulletTest, DrawsItsKindsRectangleTruncatedTowardZero) {
    struct Case {
        int kind, w, h;
    } cases[] = {{1, 40, 40}, {2, 20, 20}, {3, 12, 12}, {4, 20, 20}, {5, 60, 12}, {6, 200, 5}};
    for (const Case& c : cases) {
        Bullet b = placed(c.kind, -10.7f, 33.9f, 0, 1, 1.0f, false);
        // A foreign blend mode is set beforehand, so the checks below show that draw() chooses its
        // own mode and parameter instead of inheriting them.
        kit::set_blend_mode(kit::BLEND_ADDITIVE, 7);
        b.draw();
        const headless::DrawOp& op = headless::current_frame().ops.back();
        EXPECT_EQ(b.width, c.w);
        EXPECT_EQ(b.height, c.h);
        EXPECT_EQ(op.x1, -10);
        EXPECT_EQ(op.y1, 33);
        // The far edge is truncated from the float sum, not added to the truncated near edge. For
        // kind 1, -10.7 + 40 = 29.3 gives 29, whereas -10 + 40 would give 30.
        EXPECT_EQ(op.x2, static_cast<int>(-10.7f + c.w));
        EXPECT_EQ(op.y2, static_cast<int>(33.9f + c.h));
        EXPECT_TRUE(op.transparent);
        EXPECT_EQ(op.blend_mode, kit::BLEND_NONE);
        EXPECT_EQ(op.blend_param, 255);
    }
    // Kind 9 has no size of its own, so draw() has to leave the stored width and height as they
    // are.
    Bullet odd = placed(9, 0, 0, 0, 1, 1.0f, false);
    odd.width = 3;
    odd.height = 4;
    odd.draw();
    EXPECT_EQ(odd.width, 3);
    EXPECT_EQ(odd.height, 4);
}

TEST_F(BulletTest, RestoreInitialUndoesARedirectAndAFlight) {
    Bullet b = placed(2, 500, 300, 230, 3, 2.5f, true);
    b.image = game.bullet_images[1];
    // Each move climbs about 2.3, so y falls from 300 to below 50 after some 109 moves, with x
    // still near 290. The limit of 200 ends the loop if no turn comes, and the ASSERT reports it.
    for (int i = 0; i < 200 && b.kind != 4; ++i) b.move();
    ASSERT_EQ(b.kind, 4);
    for (int i = 0; i < 500; ++i) b.move();
    b.restore_initial();
    EXPECT_EQ(b.kind, 2);
    EXPECT_EQ(b.image, game.bullet_images[1]);
    EXPECT_EQ(b.x, 500.0f);
    EXPECT_EQ(b.y, 300.0f);
    EXPECT_EQ(b.origin_x, 500.0f);
    EXPECT_EQ(b.origin_y, 300.0f);
    EXPECT_EQ(b.angle, b.initial_angle);
    EXPECT_EQ(b.time, 2.5f);
    EXPECT_TRUE(b.redirect);
}
