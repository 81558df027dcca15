// The song-title intro: the song's name in large brush lettering while two
// sets of ten thin lines sweep across the field, one line of each set leaving
// every tenth of a second.
#include "field/intro.h"

#include <numbers>

#include "kit/kit.h"
#include "core/game_state.h"
#include "core/text_bytes.h"

Bullet intro_bullets[20] = {};

namespace {

void place_line(Bullet& b, float x, float y, float angle) {
    b.x = b.initial_x = b.origin_x = x;
    b.y = b.initial_y = b.origin_y = y;
    b.angle = b.initial_angle = angle;
    b.image = game.bullet_images[5];
    b.kind = b.initial_kind = 6;
    b.speed = 10.0f;
    b.time = b.initial_time = -1.0f;  // not live until the intro starts
    b.redirect = b.initial_redirect = false;
}

}  // namespace

void reset_intro(const char* text) {
    game.intro_state = 0;
    game.intro_text = text;
    const float leftwards = static_cast<float>(180.0 * std::numbers::pi / 180.0);
    for (int i = 0; i < 10; ++i) {
        place_line(intro_bullets[i], 0.0f, 100.0f, 0.0f);
        place_line(intro_bullets[i + 10], 500.0f, 150.0f, leftwards);
    }
}

void run_intro(float clock, float ship_x, float ship_y) {
    if (game.intro_state == 0) {
        // First frame of the play: the lines get their departure times,
        // nothing is shown yet.
        game.intro_state = 1;
        for (int i = 0; i < 10; ++i) {
            float t = static_cast<float>(static_cast<double>(clock) + 0.1 * i);
            intro_bullets[i].time = t;
            intro_bullets[i + 10].time = t;
        }
        return;
    }
    if (game.intro_state != 1) return;

    kit::set_font_face("HGS教科書体");

    // A long name moves left first, then shrinks, so that it stays on screen.
    int size = 23, limit = 20, offset = 0;
    kit::set_font_size(size);
    const char* text = game.intro_text ? game.intro_text : "";
    int n = shift_jis_length(text);
    while (n > limit) {
        offset = (n - limit) * 10;
        if (offset <= 190) break;
        --size;
        limit += 3;
        kit::set_font_size(size);
    }

    for (Bullet& b : intro_bullets)
        if (b.update_target(clock, ship_x, ship_y)) {
            b.move();
            b.draw();
        }

    kit::draw_text(190 - offset, 125, text, kit::pack_color(255, 255, 255), kit::pack_color(0, 0, 0));
    kit::set_font_size(16);

    // Over once the last line of each set has crossed the field.
    if (intro_bullets[9].x > 500.0f && intro_bullets[19].x < 0.0f) game.intro_state = 2;

    kit::set_font_face("メイリオ");
}
