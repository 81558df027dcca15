// The analysis' progress frames: presented once per block, as the game's
// rules say, but never waiting for the display. The window shows the newest
// one at most once per display period; until then a frame is only a record
// of its drawing, and one that a newer frame replaces first is never drawn
// at all (drawing them would cost a software renderer more than the
// analysis itself).
#include "kit/sdl/progress_frames.h"

#include "kit/sdl/buffers.h"
#include "kit/sdl/draw_state.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/renderer.h"
#include "kit/sdl/window.h"

#include <algorithm>

namespace kit::sdl {

Recording& recording() {
    static Recording r;
    return r;
}

bool recording_frame() { return recording().on; }

void record_draw(std::function<void()> draw) {
    recording().ops.push_back([state = draw_state(), draw = std::move(draw)] {
        ScopedValue<DrawState&, DrawState> drawn_as_then(draw_state(), state);
        draw();
    });
}

void draw_recorded(std::size_t count) {
    Recording& r = recording();
    r.on = false;  // the operations draw now
    count = std::min(count, r.ops.size());
    for (std::size_t i = 0; i < count; ++i) r.ops[i]();
    r.on = true;
    r.ops.erase(r.ops.begin(), r.ops.begin() + static_cast<std::ptrdiff_t>(count));
    r.presented -= std::min(count, r.presented);
}

void restart_recording() {
    // What was drawn before no longer matters, nor does a progress frame
    // that the window did not get to show: a newer one begins.
    Recording& r = recording();
    r.ops.clear();
    r.presented = 0;
    r.frame_pending = false;
}

void stop_recording() {
    Recording& r = recording();
    if (!r.on) return;
    draw_recorded(r.ops.size());
    r.on = false;
    r.frame_pending = false;
}

void begin_progress_frame() {
    Recording& r = recording();
    r.on = true;
    r.presented = r.ops.size();
    r.frame_pending = true;
}

void forget_recording() { recording() = Recording{}; }

void show_pending_when_due() {
    Recording& r = recording();
    const Pacing& p = pacing();
    if (!window().initialised || !r.frame_pending || precise_ms() - p.last_show_ms < p.display_period_ms) return;
    draw_recorded(r.presented);
    show_back();
    r.frame_pending = false;
    ++frame_counters().progress_shown;
}

// Nothing here may wait for the display: not the 60 Hz pacing of present,
// and not the renderer's vsync either while progress comes.
void pause_vsync() {
    Recording& r = recording();
    SDL_Renderer* renderer = window().renderer;
    if (pacing().vsync && !r.vsync_paused && vsync_switch_is_cheap(renderer) && SDL_RenderSetVSync(renderer, 0) == 0)
        r.vsync_paused = true;
}

void resume_vsync() {
    Recording& r = recording();
    if (!r.vsync_paused) return;
    SDL_RenderSetVSync(window().renderer, 1);
    r.vsync_paused = false;
}

}  // namespace kit::sdl
