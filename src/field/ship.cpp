/*
 * Turns held keys into ship movement and points, tests the ship against the bullets and draws it.
 * handle_input sets the move flags and pays the score, steer turns the flags into a goal beside
 * the ship, and move_ship steps towards that goal, so they belong in this order. check_hit also
 * counts the invincible frames down, which handle_input reads to withhold points and draw_ship to
 * blink. All of them share the one global ship, and init_field must run before a play.
 */
#include "field/ship.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "field/scoring.h"

Ship ship;

namespace {

constexpr const char* SHIP_IMAGE = "Resorce\\Bullet.png";
constexpr const char* HIT_SOUND = "ピチューン効果音.wav";
constexpr const char* BULLET_IMAGE_FILES[6] = {
    "Resorce\\Bullet_RED.png",    "Resorce\\Bullet_BLUE.png", "Resorce\\Bullet_GREEN.png",
    "Resorce\\Bullet_VIOLET.png", "Resorce\\Bullet.png",      "Resorce\\Bullet2.png",
};

constexpr int INVINCIBLE_AFTER_HIT = 100;
constexpr int VOLUME_SHOWN_FRAMES = 100;
// A key press sets the countdown to 100, and draw_volume_display lowers it by one per call, so the
// next press counts after 11 calls, at 89.
constexpr int VOLUME_KEY_READY_BELOW = 90;

// Indices of game.direction_rates.
constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;

void set_flags(bool up, bool down, bool right, bool left) {
    ship.move_up = up;
    ship.move_down = down;
    ship.move_right = right;
    ship.move_left = left;
}

void draw_ship_image(float x, float y) {
    kit::draw_image_stretched(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + 10.0f),
                              static_cast<int>(y + 10.0f), ship.image, true);
}

// Moving earns trunc(rate * 10) points per step in each gaining direction,
// which grows that direction's rate; the other directions cool down.
void reward(std::initializer_list<int> gaining, std::initializer_list<int> decaying) {
    // A rate of 1.25 pays 12 points and then grows to 1.35. Growth stops once the rate has reached
    // 10.
    for (int d : gaining) {
        float& rate = game.direction_rates[d];
        game.pending_points += static_cast<int>(rate * 10.0f);
        if (rate < 10.0) rate = static_cast<float>(rate + 0.1);
    }
    for (int d : decaying) {
        float& rate = game.direction_rates[d];
        // Cooling is half as fast as growth and stops at 1.05 or below, so a rate that has cooled
        // ends a little above 1.0.
        if (static_cast<double>(rate) > 1.05) rate = static_cast<float>(rate - 0.05);
    }
}

// One movement step of handle_input: the new heading, and the score's share
// of it while the ship can be hit.
void movement_step(const char* code, std::initializer_list<int> gaining,
                   std::initializer_list<int> decaying, char letter) {
    set_direction(code);
    // While invincible the ship still turns, but rates, pending points and the last move code stay
    // as they were until the countdown ends.
    if (ship.invincible_frames <= 0) {
        reward(gaining, decaying);
        commit_points(letter);
    }
}

}  // namespace

void init_field() {
    ship.x = 100.0f;
    ship.y = 220.0f;
    ship.invincible_frames = 0;
    ship.speed = 6.0f;

    // The old handle is released before it is overwritten; otherwise each new play would leave one
    // more image loaded. The sound below follows the same order.
    kit::delete_image(ship.image);
    ship.image = kit::load_image(SHIP_IMAGE);

    ship.goal_x = 100.0f;
    ship.goal_y = 220.0f;

    kit::delete_sound(ship.hit_sound);
    ship.hit_sound = kit::load_sound(HIT_SOUND, 3);
    // The kit's volume and effect_volume must hold the same number, because handle_input changes
    // the volume by stepping effect_volume.
    kit::set_sound_volume(ship.hit_sound, 50);
    ship.effect_volume = 50;

    // A new chart gets fresh bullet images; Retry keeps the ones it had.
    if (game.menu_cursor == 0) {
        for (int i = 0; i < 6; ++i) {
            kit::delete_image(game.bullet_images[i]);
            game.bullet_images[i] = kit::load_image(BULLET_IMAGE_FILES[i]);
        }
    }
}

// The goal lies only 3 away from the ship, as it gives a direction and not a distance. An axis
// without a move flag keeps its earlier goal, and move_ship still aims at it.
void steer() {
    if (ship.move_up && ship.goal_y > 60.0)
        ship.goal_y = static_cast<float>(ship.y - 3.0);
    else if (ship.move_down && ship.goal_y < 420.0)
        ship.goal_y = static_cast<float>(ship.y + 3.0);

    // The left limit looks at the ship itself, the right one at the goal.
    if (ship.move_right && ship.goal_x < 490.0)
        ship.goal_x = static_cast<float>(ship.x + 3.0);
    else if (ship.move_left && ship.x > 40.0)
        ship.goal_x = static_cast<float>(ship.x - 3.0);
}

void move_ship() {
    if (ship.move_up || ship.move_down || ship.move_right || ship.move_left) {
        // Always a full step, even past a goal that is nearer than that.
        float heading = static_cast<float>(std::atan2(static_cast<double>(ship.goal_y - ship.y),
                                                          static_cast<double>(ship.goal_x - ship.x)));
        // Cosine and sine split the speed over both axes. From (100, 220) with the goal at (103,
        // 220) the heading is 0 and x becomes 106; a diagonal at speed 6 moves about 4.2 on each
        // axis.
        ship.x = ship.x + static_cast<float>(std::cos(static_cast<double>(heading))) * ship.speed;
        ship.y = ship.y + static_cast<float>(std::sin(static_cast<double>(heading))) * ship.speed;
    }
    // The oldest entry is overwritten first, or the newest position would be copied through all
    // three. The shift also runs at rest, so the trail closes up on the ship in three calls.
    ship.trail_x[2] = ship.trail_x[1];
    ship.trail_y[2] = ship.trail_y[1];
    ship.trail_x[1] = ship.trail_x[0];
    ship.trail_y[1] = ship.trail_y[0];
    ship.trail_x[0] = ship.x;
    ship.trail_y[0] = ship.y;
}

// Two-letter codes are compared first, since the test below looks at the first letter alone and
// would take "UR" for plain up. A null code or an unknown first letter leaves the flags as they
// are.
void set_direction(const char* code) {
    if (code == nullptr) return;
    if (std::strcmp(code, "UR") == 0) return set_flags(true, false, true, false);
    if (std::strcmp(code, "UL") == 0) return set_flags(true, false, false, true);
    if (std::strcmp(code, "DR") == 0) return set_flags(false, true, true, false);
    if (std::strcmp(code, "DL") == 0) return set_flags(false, true, false, true);

    char first = code[0];
    if (first == 'U')
        set_flags(true, false, false, false);
    else if (first == 'D')
        set_flags(false, true, false, false);
    if (first == 'R')
        set_flags(false, false, true, false);
    else if (first == 'L')
        set_flags(false, false, false, true);
    if (first == 'N') set_flags(false, false, false, false);
}

// Returns true only on the call that starts a hit; taking the points off is left to the caller.
// Call it once per frame, even without bullets, because the invincible countdown runs here.
bool check_hit(int count) {
    const short noted = ship.invincible_frames;
    if (game.ene != nullptr) {
        // The caller's count may be larger than the array, so it is cut to the number of bullets
        // there are.
        if (count > game.ene_count) count = game.ene_count;
        for (int i = 0; i < count; ++i) {
            const Bullet& b = game.ene[i];
            if (b.kind == 6) continue;  // the sweeping lines never hit
            // The ship's 10 x 10 box strictly inside the bullet's rectangle.
            bool inside = ship.x > b.x && b.x + static_cast<float>(b.width) > ship.x + 10.0f &&
                          ship.y > b.y && b.y + static_cast<float>(b.height) > ship.y + 10.0f;
            // A bullet 20 wide at x 100 covers the ship at 105, as 120 > 115, but not at 110, as
            // 120 > 120 fails. A rectangle 10 wide or less cannot hit.
            if (inside && noted == 0) {
                kit::play_sound(ship.hit_sound);
                ship.invincible_frames = INVINCIBLE_AFTER_HIT;
                return true;
            }
        }
    }
    // The hit itself stores 100 and returns before this line, so the next 100 calls count down to
    // 0 and the call after them can hit again.
    if (noted > 0) ship.invincible_frames = static_cast<short>(noted - 1);
    return false;
}

void draw_ship() {
    if (ship.invincible_frames % 2 != 0) return;  // blinking while invincible

    kit::set_blend_mode(kit::BLEND_ADDITIVE, 255);
    // Drawn twice on purpose: additive blending sums both passes, which makes the ship brighter
    // than its trail.
    draw_ship_image(ship.x, ship.y);
    draw_ship_image(ship.x, ship.y);

    // The fading trail of the last three positions.
    kit::set_blend_mode(kit::BLEND_ALPHA, 200);
    draw_ship_image(ship.trail_x[0], ship.trail_y[0]);
    kit::set_blend_mode(kit::BLEND_ALPHA, 150);
    draw_ship_image(ship.trail_x[1], ship.trail_y[1]);
    kit::set_blend_mode(kit::BLEND_ALPHA, 100);
    draw_ship_image(ship.trail_x[2], ship.trail_y[2]);

    // The blend mode is shared by everything drawn afterwards, so it is put back here.
    kit::set_blend_mode(kit::BLEND_NONE, 0);
}

void draw_volume_display() {
    if (ship.volume_display_frames > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "効果音音量=%d", ship.effect_volume);
        kit::draw_text(250, 380, text, kit::pack_color(150, 255, 150), 0);
        ship.volume_display_frames -= 1;
    }
}

void handle_input() {
    const bool up = kit::key_down(kit::KEY_UP) != 0;
    const bool down = kit::key_down(kit::KEY_DOWN) != 0;
    const bool left = kit::key_down(kit::KEY_LEFT) != 0;
    const bool right = kit::key_down(kit::KEY_RIGHT) != 0;

    // Every diagonal whose two keys are held runs; the later one's heading stays.
    if (up && right) movement_step("UR", {UP, RIGHT}, {LEFT, DOWN}, 'U');
    if (up && left) movement_step("UL", {LEFT, UP}, {RIGHT, DOWN}, 'U');
    if (down && right) movement_step("DR", {RIGHT, DOWN}, {LEFT, UP}, 'D');
    if (down && left) movement_step("DL", {LEFT, DOWN}, {UP, RIGHT}, 'D');

    // With only up and down held, up wins; with only left and right held, right wins.
    if (up && !left && !right)
        movement_step("U", {UP}, {LEFT, RIGHT, DOWN}, 'U');
    else if (down && !left && !right)
        movement_step("D", {DOWN}, {LEFT, UP, RIGHT}, 'D');

    if (right && !up && !down)
        movement_step("R", {RIGHT}, {LEFT, UP, DOWN}, 'R');
    else if (left && !up && !down)
        movement_step("L", {LEFT}, {UP, RIGHT, DOWN}, 'L');

    // Standing still changes no rate, but its own code 'N' banks the points gathered by the last
    // movement.
    if (!up && !down && !left && !right) movement_step("N", {}, {}, 'N');

    // Effect volume: Z quieter, X louder; a held key repeats once the
    // display has counted down ten frames.
    if (ship.volume_display_frames < VOLUME_KEY_READY_BELOW && kit::key_down(kit::KEY_Z)) {
        // Steps of 5 from 50 keep the volume within 0 to 255: 5 goes to 0 and stays there, and 250
        // goes to 255 and stays. Z wins when both keys are held.
        if (ship.effect_volume >= 5) ship.effect_volume -= 5;
        kit::set_sound_volume(ship.hit_sound, ship.effect_volume);
        ship.volume_display_frames = VOLUME_SHOWN_FRAMES;
    } else if (ship.volume_display_frames < VOLUME_KEY_READY_BELOW && kit::key_down(kit::KEY_X)) {
        if (ship.effect_volume <= 250) ship.effect_volume += 5;
        kit::set_sound_volume(ship.hit_sound, ship.effect_volume);
        ship.volume_display_frames = VOLUME_SHOWN_FRAMES;
    }
}
