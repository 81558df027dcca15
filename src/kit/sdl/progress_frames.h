// The analysis' progress frames (progress_frames.cpp): from the first
// progress frame to the next present, drawing is recorded (since the last
// clear) and done only when the window is due to show a frame: most
// progress frames are never shown, and drawing them would cost a software
// renderer more than the analysis itself.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kit::sdl {

struct Recording {
    bool on = false;
    std::vector<std::function<void()>> ops;
    std::size_t presented = 0;   // ops of the last presented frame
    bool frame_pending = false;  // a presented progress frame not shown yet
    bool vsync_paused = false;   // vsync off while progress frames come
};
Recording& recording();

// True while progress frames are recorded.
bool recording_frame();
// Records a drawing, to be done later with the blend mode and brightness of
// this moment.
void record_draw(std::function<void()> draw);
// The recording check of every drawing verb: while recording, `redo` (the
// same drawing, with everything it needs captured) goes to the record and
// the answer is true, so the verb draws nothing now; otherwise false.
template <class Draw> bool recorded_instead(Draw&& redo) {
    if (!recording_frame()) return false;
    record_draw(std::forward<Draw>(redo));
    return true;
}
// Draws the first `count` recorded operations into the back buffer, for
// real, and forgets them.
void draw_recorded(std::size_t count);
// A clear while recording: everything recorded so far is dropped.
void restart_recording();
// Ends the recording: everything recorded is drawn, as if drawn at once.
void stop_recording();
// A progress frame presented: what is recorded so far is its picture, due
// to be shown, and drawing goes on being recorded.
void begin_progress_frame();
// Forgets the recording, drawn or not (the window is gone).
void forget_recording();
// The newest presented progress frame goes to the window once a display
// period has passed since the window last showed one.
void show_pending_when_due();
// Nothing may wait for the display while progress frames come: vsync off
// where the renderer switches it cheaply, and back on after.
void pause_vsync();
void resume_vsync();

// Holds `place` at `value` for the scope's life, and gives it back what it
// held after: a recorded drawing runs in the state of its moment.
template <class Place, class Value> class ScopedValue {
public:
    ScopedValue(Place place, const Value& value) : place_(place), saved_(place) { place_ = value; }
    ~ScopedValue() { place_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Place place_;
    Value saved_;
};

}  // namespace kit::sdl
