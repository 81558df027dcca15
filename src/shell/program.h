// Program entry, the game cycle and the play.
#pragma once

// Start-up and the game cycles. Returns only through shut_down (or exit
// status 1 on a fatal failure); the int is the process's exit status.
int run_game();
// Sets up the play fields of the game state for one play.
void start_play(const char* song_name);
// One play of the current chart, then the end of play.
void play();
// The game logic of one play frame, from the field's background to the
// keys: overlays, ship, intro, hit test or game over, the chart, the ship's
// drawing and input. false when the game-over animation has finished.
bool play_frame_logic();
// The play clock after a frame whose drawing took t1 - t0 ms.
float advance_play_clock(float clock, int t0, int t1);
