// The song-title intro at the start of every play.
#pragma once

void reset_intro(const char* text);
void run_intro(float clock, float ship_x, float ship_y);
