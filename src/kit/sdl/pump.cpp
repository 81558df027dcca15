// The message pump: window events, and the controllers' and the fingers'
// events and the full-screen keys, which go to their own files first; and
// the game's waits, which keep the pump going.
#include "kit/sdl/pump.h"

#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/input/controller.h"
#include "kit/sdl/input/full_screen.h"
#include "kit/sdl/input/key_taps.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/input/touch_keys.h"
#include "kit/sdl/window.h"

#include <algorithm>

namespace kit::sdl {

int pump_events() {
    Window& v = window();
    // Told to end from outside (Ctrl+C, SIGTERM, SIGHUP): as a closed window.
    if (pump_platform_events()) v.closed = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return v.closed ? -1 : 0;
    // In the browser, events come in only while the tab has the thread: a
    // loop that only pumps (waiting for a key's release) hands it back once
    // per display frame, or it would wait for ever.
    yield_between_frames();
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The full-screen switch, the controllers and the fingers first:
        // what they take is no key of the game's.
        if (take_full_screen_key(e) || take_controller_event(e, note_press) || take_touch_event(e, note_press))
            continue;
        if (e.type == SDL_KEYDOWN) {
            note_key_press(e.key);
        } else if (e.type == SDL_QUIT) {
            v.closed = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) v.closed = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw = true;
        }
    }
    age_taps();
    // A window uncovered or resized between two presents (a long wait) shows
    // the last frame again rather than garbage.
    if (redraw && v.initialised && !v.closed) show_front();
    if (!v.closed) show_pending_when_due();
    return v.closed ? -1 : 0;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int pump_messages() { return pump_events(); }

int wait_ms(int ms) {
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (pump_events() == -1) return -1;
        Uint64 now = SDL_GetTicks64();
        if (now >= end) return 0;
        sleep_ms(static_cast<int>(std::min<Uint64>(end - now, 5)));
    }
}

}  // namespace kit
