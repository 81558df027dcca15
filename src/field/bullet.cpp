/*
 * Aims, moves and draws one bullet and returns it to its placed state. update_target runs before
 * move, because move steers kind 4 by the target captured there. A time of zero or below means the
 * bullet is not live.
 */
#include "field/bullet.h"

#include <cmath>

#include "kit/kit.h"
#include "core/game_state.h"

// Float and double are mixed exactly as the chart was tuned with: a value
// rounded differently moves a bullet by a pixel over a song.

void Bullet::set_kind(int new_kind, int image_index) {
    image = game.bullet_images[image_index];
    if (image_index == 3) {
        origin_x = x;
        origin_y = y;
    }
    kind = new_kind;
}

bool Bullet::update_target(float clock, float ship_x, float ship_y) {
    // The target follows the ship until one second past the bullet's time, then freezes unless the
    // next test holds.
    if (clock - time < 1.0) {
        target_x = ship_x;
        target_y = ship_y;
    }
    if (redirect && (ship_y < 60.0 || ship_y > 460.0)) {
        target_x = ship_x;
        target_y = ship_y;
    }
    return clock > time && time > 0.0;
}

void Bullet::move() {
    // Aiming from the fixed origin, not the current position, keeps the path straight beyond a
    // frozen target.
    if (kind == 4) {
        float dy = target_y - origin_y;
        float dx = target_x - origin_x;
        angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    }
    y = y + static_cast<float>(std::sin(static_cast<double>(angle))) * speed;
    x = x + static_cast<float>(std::cos(static_cast<double>(angle))) * speed;
    // A negative time fails update_target's last test, so the bullet stays out until time is set
    // again.
    if (x < -80.0) time = -1.0f;
    if ((y < 50.0 || y > 460.0) && x > 100.0 && redirect) {
        set_kind(4, 3);
        // Makes the turn happen once and ends the late target captures.
        redirect = false;
    }
}

void Bullet::draw() {
    switch (kind) {
        case 1: width = 40; height = 40; break;
        case 2: width = 20; height = 20; break;
        case 3: width = 12; height = 12; break;
        case 4: width = 20; height = 20; break;
        case 5: width = 60; height = 12; break;
        case 6: width = 200; height = 5; break;
        default: break;
    }
    kit::set_blend_mode(kit::BLEND_NONE, 255);
    float right = x + width;
    float bottom = y + height;
    kit::draw_image_stretched(static_cast<int>(x), static_cast<int>(y), static_cast<int>(right),
                              static_cast<int>(bottom), image, true);
}

void Bullet::restore_initial() {
    angle = initial_angle;
    // Position must be back before set_kind, which copies it into the origin for index 3.
    x = origin_x = initial_x;
    y = origin_y = initial_y;
    time = initial_time;
    redirect = initial_redirect;
    if (initial_kind >= 1 && initial_kind <= 6)
        set_kind(initial_kind, initial_kind - 1);
    else
        kind = initial_kind;
}
