// Scoring rules and the play screen's overlays.
#pragma once

extern int bar_tick;          // 0..2, frame counter of the bars' scrolling
extern char last_move_code;   // code of the previous commit_points call

void draw_score_line();
void draw_level_bars();
void apply_hit();
void commit_points(char code);
// One frame of the falling "Game Over"; true on the frame it has finished.
bool game_over_step();
