// Shared state of the SDL backend's files: the window, the renderer, the
// back buffer and the drawing state that images, boxes and text all honour.
#pragma once

#include <SDL.h>

#include "kit/common/draw_rules.h"

#include <functional>
#include <string>
#include <vector>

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
    // Progress frames (present_progress): the window shows the newest one at
    // most once per display period, and nothing waits for the display.
    double display_period_ms = 1000.0 / 60.0;
    double last_show_ms = 0.0;      // when the window last showed `front`
    // From the first progress frame to the next present, drawing is
    // recorded (since the last clear) and done only when the window is due
    // to show a frame: most progress frames are never shown, and drawing
    // them would cost a software renderer more than the analysis itself.
    bool recording = false;
    struct RecordedOp {
        std::function<void()> draw;
    };
    std::vector<RecordedOp> recorded;
    std::size_t recorded_presented = 0;  // ops of the last presented frame
    bool frame_pending = false;          // a presented progress frame not shown yet
    bool vsync_paused = false;      // vsync off while progress frames come
};
Video& video();

// Drawing while progress frames are recorded: true when the caller should
// hand its drawing to record_draw (with everything it needs captured)
// rather than draw now. record_draw restores the blend mode and brightness
// of the moment of recording around the drawing.
bool recording_frame();
void record_draw(std::function<void()> draw);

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
// Writes the title into the window system's title properties in a type
// every client reads, whatever the locale (X11; elsewhere nothing to do).
void write_title_properties(SDL_Window* window, const std::string& title);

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
