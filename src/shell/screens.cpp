// The screens between program start and a play: the title with its pulsing
// "Push Enter", the menu, the difficulty choice, and the short loops that
// keep a screen up while the key that left it is still held.
#include "shell/screens.h"

#include <cstdio>

#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "core/lifecycle.h"

namespace {

struct Item {
    const char* text;
    int x, y;
};

constexpr Item MENU_ITEMS[3] = {{"Music Select", 250, 380}, {"Retry", 280, 410}, {"End", 290, 440}};
constexpr Item DIFFICULTY_ITEMS[5] = {
    {"Movie", 160, 400}, {"Easy", 226, 400}, {"Normal", 283, 400}, {"Hard", 363, 400}, {"Extreme", 423, 400}};

void draw_grey(int x, int y, const char* text, int grey) {
    kit::draw_text(x, y, text, kit::pack_color(grey, grey, grey), kit::pack_color(0, 0, 0));
}

void draw_background() {
    kit::set_blend_mode(kit::BLEND_NONE, 255);
    kit::draw_image_stretched(0, 0, 640, 480, game.title_image, false);
}

// The highlighted item shines at fade_level; the others never above 100.
int item_grey(int index) {
    if (index == game.menu_cursor) return game.fade_level;
    return game.fade_level > 100 ? 100 : game.fade_level;
}

void draw_title_texts() { draw_grey(265, 380, "Push Enter", game.fade_level); }

void draw_menu_texts() {
    for (int i = 0; i < 3; ++i) {
        int grey = item_grey(i);
        if (i == 1 && !game.chart_ready) grey = 100;  // no chart to retry
        draw_grey(MENU_ITEMS[i].x, MENU_ITEMS[i].y, MENU_ITEMS[i].text, grey);
    }
}

void draw_difficulty_texts() {
    for (int i = 0; i < 5; ++i) draw_grey(DIFFICULTY_ITEMS[i].x, DIFFICULTY_ITEMS[i].y, DIFFICULTY_ITEMS[i].text, item_grey(i));
}

// Menu and difficulty texts come up from black and stay at full brightness.
void fade_in() {
    if (!game.fade_falling) game.fade_level += 5;
    if (game.fade_level == 255) game.fade_falling = true;
}

// One held cursor key: the cursor steps on every eighth such test. The count
// is shared by all cursor keys and survives a release.
bool repeat_step() {
    game.key_repeat = (game.key_repeat + 1) % 10;
    if (game.key_repeat > 7) {
        game.key_repeat = 0;
        return true;
    }
    return false;
}

// Draws the rest of a frame, waits and presents; false when the window has
// been closed meanwhile.
bool finish_frame(void (*draw_texts)()) {
    draw_background();
    draw_texts();
    kit::wait_ms(10);
    kit::present();
    game.quit_request = kit::pump_messages();
    return game.quit_request != -1;
}

// Keeps a screen on display, unchanged, while `key` is held.
void hold_while_down(int key, void (*draw_texts)()) {
    while (kit::key_down(key)) {
        game.quit_request = kit::pump_messages();
        if (game.quit_request == -1) return;
        if (kit::clear_screen() == -1) return;
        draw_background();
        draw_texts();
        kit::wait_ms(10);
        kit::present();
    }
}

}  // namespace

void pulse_fade() {
    game.fade_level += game.fade_falling ? -5 : 5;
    if (game.fade_level == 255)
        game.fade_falling = true;
    else if (game.fade_level == 0)
        game.fade_falling = false;
}

void title_screen() {
    game.quit_request = kit::pump_messages();
    if (game.quit_request == -1) return;
    for (;;) {
        if (kit::clear_screen() == -1) return;
        if (kit::key_down(kit::KEY_RETURN)) return;
        if (kit::key_down(kit::KEY_ESCAPE)) shut_down();
        pulse_fade();
        if (!finish_frame(draw_title_texts)) return;
    }
}

void wait_title_release() { hold_while_down(kit::KEY_RETURN, draw_title_texts); }

void menu_screen() {
    game.quit_request = kit::pump_messages();
    if (game.quit_request == -1) return;
    for (;;) {
        if (kit::clear_screen() == -1) return;
        if (kit::key_down(kit::KEY_RETURN)) {
            if (game.menu_cursor == 1 && game.chart_ready) {
                reset_chart();
                return;
            }
            // Leaving the chart behind: its temporary WAV file goes.
            remove_temporary_wav();
            if (game.menu_cursor == 0) return;
            if (game.menu_cursor == 2) shut_down();
        }
        if (kit::key_down(kit::KEY_DOWN) && repeat_step()) game.menu_cursor = (game.menu_cursor + 1) % 3;
        if (kit::key_down(kit::KEY_UP) && repeat_step()) game.menu_cursor = (game.menu_cursor + 2) % 3;
        if (kit::key_down(kit::KEY_ESCAPE)) shut_down();
        fade_in();
        if (!finish_frame(draw_menu_texts)) return;
    }
}

void wait_menu_release() { hold_while_down(kit::KEY_RETURN, draw_menu_texts); }

void difficulty_screen(bool reuse) {
    game.quit_request = kit::pump_messages();
    if (game.quit_request == -1) return;
    for (;;) {
        if (kit::clear_screen() == -1) return;
        if (kit::key_down(kit::KEY_RETURN)) {
            game.chart_ready = reuse;
            game.difficulty = game.menu_cursor;
            return;
        }
        if ((kit::key_down(kit::KEY_DOWN) || kit::key_down(kit::KEY_RIGHT)) && repeat_step())
            game.menu_cursor = (game.menu_cursor + 1) % 5;
        if ((kit::key_down(kit::KEY_UP) || kit::key_down(kit::KEY_LEFT)) && repeat_step())
            game.menu_cursor = (game.menu_cursor + 4) % 5;
        if (kit::key_down(kit::KEY_ESCAPE)) {
            game.quit_request = -1;
            return;
        }
        fade_in();
        if (!finish_frame(draw_difficulty_texts)) return;
    }
}

void wait_difficulty_escape() {
    hold_while_down(kit::KEY_ESCAPE, draw_difficulty_texts);
    game.quit_request = 0;
}

void reset_chart() {
    game.bar_position = 0;
    if (!game.ene) return;
    for (int i = 0; i < game.ene_count - 1; ++i) game.ene[i].restore_initial();
}
