// Program entry, the game cycle, the play and the end of the program.
#pragma once

// Start-up, the game cycles, shut-down. Returns only through shut_down (or
// exit status 1 on a fatal failure); the int is the process's exit status.
int run_game();
// Sets up the play fields of the game state for one play.
void start_play(const char* song_name);
// Releases everything and ends the program with exit status 0.
[[noreturn]] void shut_down();
// A fatal failure: the temporary WAV file removed, a message box (when text
// is given) and exit status 1.
[[noreturn]] void fail_with_message(const char* text);

// Removes the temporary WAV file when the game made one; the name is then
// no longer the game's to remove (a file that turns up under it later is
// left alone). A failure (the file is gone already) is ignored.
void remove_temporary_wav();

// One play of the current chart, then the end of play.
void play();
// The game logic of one play frame, from the field's background to the
// keys: overlays, ship, intro, hit test or game over, the chart, the ship's
// drawing and input. false when the game-over animation has finished.
bool play_frame_logic();
// The play clock after a frame whose drawing took t1 - t0 ms.
float advance_play_clock(float clock, int t0, int t1);
