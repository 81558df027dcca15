#include "field/intro.h"

#include "shell/game_state.h"

void reset_intro(const char* text) {
    game.intro_state = 0;
    game.intro_text = text;
}
void run_intro(float, float, float) {}
