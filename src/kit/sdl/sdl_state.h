// Shared state of the SDL backend's files: the window, the renderer, the
// back buffer and the drawing state that images, boxes and text all honour.
#pragma once

#include <SDL.h>

#include "kit/common/draw_rules.h"
#include "kit/platform.h"

#include <atomic>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kit::sdl {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The game draws into `back`; present shows it in the window, scaled and
    // letterboxed, and the two trade places: `front` is the frame last shown
    // (for a window uncovered or resized, and for the redraws while the
    // game waits on a file dialog, whose frame loop had already cleared the
    // back buffer), and the next frame is drawn into the other one. So a
    // frame costs one switch of target to a texture (in the browser a
    // synchronous round trip to the GPU) and one copy, not three and two.
    // Where the window is the picture itself (window_is_the_picture: the
    // browser's canvas, 640 x 480, scaled by the page) both stay null: the
    // game draws straight into the window, and the window still shows the
    // last frame while nothing new is drawn. A drawing there that comes
    // before any clear finds what the browser left after showing the last
    // frame (black) rather than that frame; every screen clears first.
    SDL_Texture* back = nullptr;
    SDL_Texture* front = nullptr;
    // The back buffer still holds the frame before the one shown: a drawing
    // that comes before any clear first copies `front` into it, so the back
    // buffer keeps the last presented frame as the kit's contract has it
    // (every screen of the game clears first, so this never copies there).
    bool back_behind = false;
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

// ---- renderer.cpp: which renderer draws the game
// The display's accelerated renderer with vsync, or SDL's software one where
// any OpenGL could only be a software rasteriser; nullptr when none opens.
SDL_Renderer* open_renderer(SDL_Window* window);
// True for renderers whose vsync can be switched without losing the target
// textures.
bool vsync_switch_is_cheap(SDL_Renderer* renderer);
// Those renderers, Direct3D 11 first: the order in which a platform whose
// own first choice cannot switch vsync cheaply (Windows) tries them.
std::span<const char* const> cheap_vsync_renderers();
// A 640 x 480 render target, cleared to black (it stays the target).
SDL_Texture* make_target(SDL_Renderer* renderer);

// ---- pacing.cpp: showing frames at the game's pace
// Fine-grained milliseconds for the frame pacing.
double precise_ms();
// The desktops' frame wait (their wait_for_frame): the timer holds each
// frame to its time.
double wait_by_timer(double next_frame_ms);
// Where the 640 x 480 picture goes in a window (or screen) of this size;
// *whole_scale when it is a sharp whole-number scale.
SDL_Rect picture_rect(int out_w, int out_h, bool* whole_scale);
// Shows `front` (the frame last shown) in the window again; the back buffer
// stays the drawing target.
void show_front();
// Shows the back buffer in the window as the new frame: it becomes `front`,
// and the other target the back buffer (behind by a frame).
void show_back();
// Before a drawing: the back buffer holds the frame last shown (a copy from
// `front` when it is behind). drawing_covers_back: a clear of the whole
// target, after which what it held does not matter.
void bring_back_up_to_date();
void drawing_covers_back();
// Frame bookkeeping, readable from another thread: frames presented (either
// way), frames the window showed, the presented count at the last show,
// presents that slept to hold 60 Hz, and the analysis' progress frames the
// window showed (the browser's page may look at each).
struct FrameCounters {
    std::atomic<long> given{0}, shown{0}, shown_last{0}, pacing_waits{0}, progress_shown{0};
};
FrameCounters& frame_counters();

// ---- progress_frames.cpp: the analysis' progress frames
// Drawing while progress frames are recorded: true when the caller should
// hand its drawing to record_draw (with everything it needs captured)
// rather than draw now. record_draw restores the blend mode and brightness
// of the moment of recording around the drawing.
bool recording_frame();
void record_draw(std::function<void()> draw);
// Draws the first `count` recorded operations into the back buffer, for
// real, and forgets them.
void draw_recorded(std::size_t count);
// A clear while recording: everything recorded so far is dropped.
void restart_recording();
// Ends the recording: everything recorded is drawn, as if drawn at once.
void stop_recording();
// The newest presented progress frame goes to the window once a display
// period has passed since the window last showed one.
void show_pending_when_due();
// Vsync back on after progress frames turned it off.
void resume_vsync();

// ---- key_taps.cpp: keys held and keys tapped between two looks
void note_key_press(const SDL_KeyboardEvent& key);
// A press of the key at SDL ticks `time`, from a keyboard or a controller.
void note_press(SDL_Scancode sc, Uint32 time);
// After a pump's events: seen taps are over, unread ones age out.
void age_taps();
void forget_taps();
// Keys pressed while the game itself was not looking (a message box, a
// file dialog) are no presses for the next screen: they go from SDL's
// queue; a key still held stays held.
void forget_key_presses();
// A present took this long: time beyond a frame period does not age taps.
void note_present_time(Uint32 took_ms);

// ---- leak_checks.cpp: test builds' leak checker and the driver libraries
std::set<std::string> loaded_libraries();
// Keeps libraries loaded since `before` loaded to the end in builds with the
// leak checker: unloaded at shut-down, the memory they hold for the
// process's life would look like the game's leaks.
void keep_driver_libraries(const std::set<std::string>& before);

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
// True once the mixer plays on a device (or SDL's dummy driver).
bool mixer_open();

}  // namespace kit::sdl
