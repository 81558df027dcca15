// Waiting in the browser: the game's loops block (ASYNCIFY), and every wait
// hands the tab back to the browser so that it can paint, play and take
// input meanwhile.
#pragma once

namespace kit::web {

// Waits for the browser's next animation frame (or 100 ms, in a tab that is
// shown but not painted; a hidden page waits until it is shown again) and returns its time in milliseconds (performance.now).
double wait_animation_frame();

// Sleeps ms milliseconds on a timer, the tab the browser's meanwhile.
void sleep(int ms);

// Hands the tab back to the browser for a moment (no timer delay) when a
// display period has passed since it last got it here or at a frame;
// returns at once otherwise; at once too when the song's pages must move
// (paged_files.js). For work that runs for longer than a frame
// without presenting: the analysis' progress frames, the MP3 conversion.
// A progress frame the window has shown since the tab last painted
// (frame_counters().progress_shown) goes to the page first, to its
// Module.onProgressFrameShown(canvas) (for tests), while the canvas holds it.
void hand_back_if_due();

}  // namespace kit::web
