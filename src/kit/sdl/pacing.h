// The game's pace (pacing.cpp): present never shows frames faster than 60 a
// second, the play clock and the screens rely on it; the display's own
// period; and the frame counters.
#pragma once

#include <SDL.h>

#include <atomic>

namespace kit::sdl {

// One frame of the game's 60 Hz, in milliseconds.
constexpr double FRAME_PERIOD_MS = 1000.0 / 60.0;

struct Pacing {
    bool vsync = false;          // the renderer waits for the display at each present
    double next_frame_ms = 0.0;  // earliest end of the next present
    double display_period_ms = FRAME_PERIOD_MS;
    double last_show_ms = 0.0;   // when the window last showed a frame
};
Pacing& pacing();

// After the renderer opened: vsync where it works and the display is not
// much slower than 60 Hz (the timer paces such displays instead), and the
// display's period.
void start_pacing(SDL_Window* window, SDL_Renderer* renderer);
// The pace of a window gone (the frame counters stay).
void stop_pacing();

// Fine-grained milliseconds for the frame pacing.
double precise_ms();
// The desktops' frame wait (their wait_for_frame): the timer holds each
// frame to its time; returns the time after the wait.
double wait_by_timer(double next_frame_ms);

// Frame bookkeeping, readable from another thread: frames presented (either
// way), frames the window showed, the presented count at the last show,
// presents that slept to hold 60 Hz, and the analysis' progress frames the
// window showed (the browser's page may look at each).
struct FrameCounters {
    std::atomic<long> given{0}, shown{0}, shown_last{0}, pacing_waits{0}, progress_shown{0};
};
FrameCounters& frame_counters();
// The window has just shown a frame: counted, and its time kept.
void note_frame_shown();

}  // namespace kit::sdl
