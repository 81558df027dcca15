// The platform verbs of the browser build (kit/sdl/platform.h): the frame
// wait is the browser's animation frame, and every wait hands the tab back
// (frame_waits.cpp). The desktop services, the end signal and the children
// are in desktop_web.cpp, the font lookup in font_lookup_web.cpp.
#include "kit/kit.h"
#include "kit/posix/posix.h"
#include "kit/sdl/sdl_state.h"
#include "kit/web/frame_waits.h"

namespace kit::sdl {

void prepare_start() {
    posix::use_utf8_characters();
    // The kit hands the tab back to the browser itself, once per frame at
    // most: SDL's own hand-back at every buffer swap would cost each of the
    // analysis' progress frames a timer's delay, and SDL_Delay is not used
    // in the browser.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

void write_title_properties(SDL_Window*, const std::string&) {}

bool no_graphics_device() { return false; }

SDL_Renderer* open_named_renderer(SDL_Window*, Uint32) { return nullptr; }

SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags) { return SDL_CreateRenderer(window, -1, flags); }

// The browser shows the canvas at its next animation frame: the game waits
// for it, and on a display faster than 60 Hz for as many as keep the frames
// 1/60 s apart (the play clock must not run faster there).
double wait_for_frame(double next_frame_ms) {
    double now = web::wait_animation_frame();
    while (next_frame_ms > 0.0 && now < next_frame_ms - 2.0) {
        now = web::wait_animation_frame();
        ++frame_counters().pacing_waits;
    }
    return now;
}

void hand_back_if_due() { web::hand_back_if_due(); }
void note_progress_frame_shown() { web::note_progress_frame_shown(); }

}  // namespace kit::sdl

namespace kit {

// A timer, the tab the browser's meanwhile.
void sleep_ms(int ms) {
    if (ms > 0) web::sleep(ms);
}

std::intptr_t main_window() { return reinterpret_cast<std::intptr_t>(sdl::video().window); }

}  // namespace kit
