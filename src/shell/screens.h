// Title, menu and difficulty screens and their holding loops.
#pragma once

void title_screen();
void wait_title_release();
void menu_screen();
void wait_menu_release();
void difficulty_screen(bool reuse);
void wait_difficulty_escape();
// Retry: every chart record back to its placed state, bars from the start.
void reset_chart();

// The pulse of "Push Enter" (title and result screens): fade_level runs
// 0, 5, ..., 255, 250, ..., 0 and on, one step per call.
void pulse_fade();
