// The song-title intro at the start of every play.
#pragma once

#include "field/bullet.h"

// The intro's two sets of ten sweeping lines.
extern Bullet intro_bullets[20];

// The intro anew, for the song named `text` (null shows no name): both sets
// of lines back at their starts (x 0 heading right, x 500 heading left).
void reset_intro(const char* text);
// One frame of the intro at play clock `clock`: the first frame gives the
// lines their departure times and shows nothing; later frames move and draw
// the lines towards the ship and the song's name over them, until the last
// line of each set has crossed the field (intro_state 2, nothing more).
void run_intro(float clock, float ship_x, float ship_y);
