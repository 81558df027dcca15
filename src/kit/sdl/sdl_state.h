// Shared state of the SDL backend's files: the window, the renderer, the
// back buffer and the drawing state that images, boxes and text all honour.
#pragma once

#include <SDL.h>

#include "kit/common/draw_rules.h"

#include <string>

namespace kit::sdl {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The game draws into `back`; present copies it to `front` (the last
    // shown frame, for redraws while the game itself is not presenting) and
    // `front` to the window, scaled and letterboxed.
    SDL_Texture* back = nullptr;
    SDL_Texture* front = nullptr;
    bool initialised = false;
    bool closed = false;  // window closed: pump answers -1 from now on
    bool vsync = false;
    double next_frame_ms = 0.0;  // 60 Hz pacing: earliest end of the next present
};
Video& video();

// Drawing state set by set_brightness / set_blend_mode.
struct DrawState {
    int bright_r = rules::START_BRIGHTNESS, bright_g = rules::START_BRIGHTNESS, bright_b = rules::START_BRIGHTNESS;
    int blend_mode = rules::START_BLEND_MODE;
    int blend_param = rules::START_BLEND_PARAM;
};
DrawState& draw_state();

// Applies the blend mode and brightness to a texture about to be drawn.
// `transparent`: the texture's own alpha counts (text, transparent images).
void apply_texture_state(SDL_Texture* texture, bool transparent);

// Window title for message boxes of the kit itself.
const std::string& window_title();

// Redraws the last presented frame into the window (no pacing), so the window
// is not left blank while the game waits on the desktop (file dialog).
void refresh_window();
// Handles pending window events; records a closed window. Returns the state
// of pump_messages (0 or -1).
int pump_events();

// Per-module clean-up, called by shutdown().
void shutdown_images();
void shutdown_text();
void shutdown_sound();
void open_sound();
void reap_children();
// True once the game has been told to end from outside (Ctrl+C that no
// handler took, SIGTERM, SIGHUP; on Windows the console's events); the pump
// then treats the window as closed. The first look sets the signals up.
bool end_signalled();

}  // namespace kit::sdl
