// What differs by platform, as the SDL backend asks for it: one list of
// verbs, each implemented once in the platform's own folder (kit/linux,
// kit/win, kit/web; kit/posix holds what Linux and the browser share). The
// build picks the folder whole; nothing in kit/sdl tests for a platform.
//
// The platform folders also define these verbs of kit.h: sleep_ms,
// yield_between_frames, main_window, message_box, choose_open_file,
// shell_open, set_console_ctrl_handler, write_error_now, the wave output
// (wave_out_*) and open_new_file; and the font lookup of font_lookup.h.
#pragma once

#include <SDL.h>

#include <string>

namespace kit::sdl {

// ---- start-up
// Before SDL starts: the platform's hints and locale (the UTF-8 character
// set on Linux and in the browser, the monitor's scale on Windows, the
// kit's own hand-backs in the browser).
void prepare_start();
// Writes the title into the window system's title properties in a type
// every client reads, whatever the locale (X11; elsewhere nothing to do).
void write_title_properties(SDL_Window* window, const std::string& title);

// ---- the renderer
// True where no graphics driver can be reached, so that any OpenGL could
// only be a software rasteriser (Linux without /dev/dri, Wine without a
// graphics device); the game then does not load one.
bool no_graphics_device();
// The renderer a player or a test named (SDL_RENDER_DRIVER), where the
// platform takes it before its own choice (Windows); nullptr otherwise.
SDL_Renderer* open_named_renderer(SDL_Window* window, Uint32 flags);
// The display's accelerated renderer, in the platform's order of choice.
SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags);

// ---- the frame wait
// Waits until the frame due at next_frame_ms (0: none due) may be shown,
// counting the waits in frame_counters().pacing_waits; returns the time then
// (precise_ms's clock, or the browser's animation frame time).
double wait_for_frame(double next_frame_ms);
// The desktops' frame wait: the timer holds each frame to its time.
double wait_by_timer(double next_frame_ms);
// Hands the thread back to the browser when a display period has passed
// since it last had it (elsewhere nothing to do).
void hand_back_if_due();
// A progress frame went to the window (the browser's page may look at it).
void note_progress_frame_shown();

// ---- the end signal and the desktop's children
// True once the game has been told to end from outside (Ctrl+C that no
// handler took, SIGTERM, SIGHUP; on Windows the end of the session); the
// pump then treats the window as closed. The first look sets the signals up
// (on Windows the session's watch, kit/win/session_end_win.cpp).
bool end_signalled();
// Reaps the desktop opener's children that have ended (Linux).
void reap_children();

}  // namespace kit::sdl
