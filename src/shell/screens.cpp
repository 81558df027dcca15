#include "shell/screens.h"

#include "kit/kit.h"
#include "shell/game_state.h"

// Placeholder screens: each returns as soon as it has pumped messages.
void title_screen() { game.quit_request = kit::pump_messages(); }
void wait_title_release() {}
void menu_screen() { game.quit_request = kit::pump_messages(); }
void wait_menu_release() {}
void difficulty_screen(bool reuse) {
    game.chart_ready = reuse;
    game.difficulty = game.menu_cursor;
}
void wait_difficulty_escape() { game.quit_request = 0; }
void reset_chart() {}
