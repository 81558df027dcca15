#include "shell/program.h"

#include <cstdlib>

#include "kit/kit.h"
#include "shell/game_state.h"

int run_game() { shut_down(); }
void start_play(const char*) {}
void shut_down() {
    kit::shutdown();
    std::exit(0);
}
void fail_with_message(const char* text) {
    if (text) kit::message_box(text, GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
    std::exit(1);
}
void play() {}
float advance_play_clock(float clock, int, int) { return clock; }
