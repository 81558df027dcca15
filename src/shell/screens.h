// Title, menu and difficulty screens and their holding loops.
#pragma once

// The title until Return is pressed, or the window closes (quit_request
// -1); Escape ends the game.
void title_screen();
// Keeps the title on screen while Return is still held.
void wait_title_release();
// The menu (new song, retry, quit) until Return picks an entry, or the
// window closes (quit_request -1): retry resets the chart when there is
// one; leaving the chart removes its temporary WAV; quit and Escape end the
// game.
void menu_screen();
// Keeps the menu on screen while Return is still held.
void wait_menu_release();
// The difficulty choice until Return sets game.difficulty (and chart_ready
// to `reuse`: the chart is kept for a retry); Escape, or a closed window,
// leaves with quit_request -1.
void difficulty_screen(bool reuse);
// Keeps the difficulty screen on while Escape is still held; then
// quit_request is 0 again (back to the menu, not out of the game).
void wait_difficulty_escape();
// Retry: every chart record back to its placed state, bars from the start.
void reset_chart();

// The pulse of "Push Enter" (title and result screens): fade_level runs
// 0, 5, ..., 255, 250, ..., 0 and on, one step per call.
void pulse_fade();
