// Scoring rules and the play screen's overlays.
#pragma once

extern int bar_tick;          // 0..2, frame counter of the bars' scrolling
extern char last_move_code;   // code of the previous commit_points call

// The game-over line (0 when negative), the score and the pending points,
// at the top of the play field; leaves the blend mode at none.
void draw_score_line();
// Ten columns of the level bars from bar_position; every third frame the
// bars scroll on (by 69 while that stays inside the chart's bars, else by
// one, up to bar_count).
void draw_level_bars();
// A hit: the score loses the hit penalty (down to 0 when it has less) and
// the pending points; the screen turns red while one more hit would end the
// play.
void apply_hit();
// A change of heading (`code` other than the last one) banks the pending
// points into the score and the best score, and lifts the red warning once
// the score is far enough above the line again; the same heading banks
// nothing.
void commit_points(char code);
// One frame of the falling "Game Over"; true on the frame it has finished.
bool game_over_step();
