#include "shell/scoring.h"

#include "shell/game_state.h"

int bar_tick = 0;
char last_move_code = 0;

void draw_score_line() {}
void draw_level_bars() {}
void apply_hit() {}
void commit_points(char code) { last_move_code = code; }
bool game_over_step() { return true; }
