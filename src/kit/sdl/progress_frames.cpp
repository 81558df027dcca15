// The analysis' progress frames: presented once per block, as the game's
// rules say, but never waiting for the display. The window shows the newest
// one at most once per display period; until then a frame is only a record
// of its drawing, and one that a newer frame replaces first is never drawn
// at all (drawing them would cost a software renderer more than the
// analysis itself).
#include "kit/kit.h"
#include "kit/sdl/sdl_state.h"

#include <algorithm>

namespace kit::sdl {

bool recording_frame() { return video().recording; }

void record_draw(std::function<void()> draw) {
    DrawState state = draw_state();
    video().recorded.push_back({[state, draw = std::move(draw)] {
        DrawState saved = draw_state();
        draw_state() = state;
        draw();
        draw_state() = saved;
    }});
}

void draw_recorded(std::size_t count) {
    Video& v = video();
    v.recording = false;  // the operations draw now
    count = std::min(count, v.recorded.size());
    for (std::size_t i = 0; i < count; ++i) v.recorded[i].draw();
    v.recording = true;
    v.recorded.erase(v.recorded.begin(), v.recorded.begin() + static_cast<std::ptrdiff_t>(count));
    v.recorded_presented -= std::min(count, v.recorded_presented);
}

void restart_recording() {
    // What was drawn before no longer matters, nor does a progress frame
    // that the window did not get to show: a newer one begins.
    Video& v = video();
    v.recorded.clear();
    v.recorded_presented = 0;
    v.frame_pending = false;
}

void stop_recording() {
    Video& v = video();
    if (!v.recording) return;
    draw_recorded(v.recorded.size());
    v.recording = false;
    v.frame_pending = false;
}

void show_pending_when_due() {
    Video& v = video();
    if (!v.initialised || !v.frame_pending || precise_ms() - v.last_show_ms < v.display_period_ms) return;
    draw_recorded(v.recorded_presented);
    show_back();
    v.frame_pending = false;
    ++frame_counters().progress_shown;
}

// Nothing here may wait for the display: not the 60 Hz pacing of present,
// and not the renderer's vsync either while progress comes.
static void pause_vsync() {
    Video& v = video();
    if (v.vsync && !v.vsync_paused && vsync_switch_is_cheap(v.renderer) && SDL_RenderSetVSync(v.renderer, 0) == 0)
        v.vsync_paused = true;
}

void resume_vsync() {
    Video& v = video();
    if (!v.vsync_paused) return;
    SDL_RenderSetVSync(v.renderer, 1);
    v.vsync_paused = false;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int present_progress() {
    Video& v = video();
    if (!v.initialised) return 0;
    pause_vsync();
    ++frame_counters().given;
    v.recording = true;
    v.recorded_presented = v.recorded.size();
    v.frame_pending = true;
    show_pending_when_due();
    // The browser's tab paints the newest progress frame once per display
    // frame.
    yield_between_frames();
    return 0;
}

}  // namespace kit
