// The song-title intro at the start of every play.
#pragma once

#include "field/bullet.h"

// The intro's two sets of ten sweeping lines.
extern Bullet intro_bullets[20];

void reset_intro(const char* text);
void run_intro(float clock, float ship_x, float ship_y);
