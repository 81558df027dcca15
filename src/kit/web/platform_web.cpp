// The platform verbs of the browser build (kit/platform.h): start-up, the
// title, the canvas as the picture and its full screen, and the frame wait
// here, the browser's animation frame, and every wait hands the tab back
// (frame_waits.cpp); and elsewhere:
//   pump_platform_events, set_console_ctrl_handler, write_error_now
//                         session_end_web.cpp (nothing ends the game from outside)
//   message_box, choose_open_file, shell_open
//                         desktop_web.cpp (the page's dialogs, a new tab)
//   set_crash_removal, set_memory_failure_handler
//                         crash_removal_web.cpp (a want of memory)
//   find_font, release_font_lookup
//                         font_lookup_web.cpp (none: the browser draws every text)
//   text_picture          text_web.cpp (the browser's text stack)
//   picture_on_its_way, wait_for_picture
//                         late_pictures_web.cpp (the pictures the page brings)
//   open_named_renderer, open_accelerated, main_window
//                         kit/posix/platform_posix.cpp (shared with Linux)
//   native_path, open_new_file, path_separators
//                         kit/posix/files_posix.cpp
//   wave_out_*            kit/posix/wave_out_posix.cpp
//   decoded_mp3_*         mp3_decoding_web.cpp (the page's decoding workers)
#include "kit/kit.h"
#include "kit/posix/posix.h"
#include "kit/sdl/pacing.h"
#include "kit/web/frame_waits.h"

#include <emscripten.h>

namespace kit::sdl {

void prepare_start() {
    posix::use_utf8_characters();
    // The kit hands the tab back to the browser itself, once per frame at
    // most: SDL's own hand-back at every buffer swap would cost each of the
    // analysis' progress frames a timer's delay, and SDL_Delay is not used
    // in the browser.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

// The tab's title.
void show_title(SDL_Window* window, const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

// The page's canvas always has WebGL or SDL's software drawing.
bool no_graphics_device() { return false; }

// The canvas keeps the picture's own 640 x 480 pixels and the page scales it
// (canvas_scaling.js): the game draws straight into it. A frame then switches
// no render target, each switch a round trip that waits for the GPU, copies
// no texture, and the browser composites 640 x 480 pixels rather than the
// canvas's size at the screen's pixel ratio.
bool window_is_the_picture() { return true; }

EM_JS(void, sonabel_toggle_full_screen, (), { sonabelDesktop.toggleFullScreen(); });

// The canvas full screen, the page's way (full_screen.js).
bool switch_full_screen_by_platform() {
    sonabel_toggle_full_screen();
    return true;
}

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

}  // namespace kit::sdl

namespace kit {

// A timer, the tab the browser's meanwhile.
void sleep_ms(int ms) {
    if (ms > 0) web::sleep(ms);
}

// Long work hands the tab back once per display frame.
void yield_between_frames() { web::hand_back_if_due(); }

}  // namespace kit
