// Presenting frames: present shows the back buffer as the next frame
// (buffers.h) at the game's pace (pacing.h); the analysis' progress frames
// (present_progress) never wait for the display, and only the newest is
// shown, once per display period (progress_frames.h).
#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/input/key_taps.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/window.h"

namespace kit {
using namespace kit::sdl;

int present() {
    if (!window().initialised) return 0;
    Pacing& p = pacing();
    const Uint32 present_start = SDL_GetTicks();
    resume_vsync();
    ++frame_counters().given;
    stop_recording();
    show_back();

    // Never faster than 60 frames a second: the platform waits for the
    // frame's time (the desktops by the timer, the browser for its animation
    // frames). A frame that came late resets the schedule instead of rushing
    // the next ones.
    const double now = wait_for_frame(p.next_frame_ms);
    if (p.next_frame_ms > 0.0 && now - p.next_frame_ms < FRAME_PERIOD_MS)
        p.next_frame_ms += FRAME_PERIOD_MS;
    else
        p.next_frame_ms = now + FRAME_PERIOD_MS;
    note_present_time(SDL_GetTicks() - present_start);
    return 0;
}

int present_progress() {
    if (!window().initialised) return 0;
    pause_vsync();
    ++frame_counters().given;
    begin_progress_frame();
    show_pending_when_due();
    // The browser's tab paints the newest progress frame once per display
    // frame.
    yield_between_frames();
    return 0;
}

}  // namespace kit
