// Test control of the headless kit: what was drawn on each presented frame,
// scripted keys, a clock the test drives, a window that closes on cue, a
// scripted open-file dialog, recorded message boxes and shell opens, sounds
// whose playing state the test sets, and wave output that can refuse.
//
// "Frame n" is the frame being built after n presents: key tests and draws
// made before the first present belong to frame 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct DrawOp {
    enum Kind { TEXT, IMAGE, BOX } kind = TEXT;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text: x1, y1 only
    // text
    std::string text;
    std::uint32_t color = 0;  // text and box colour (packed 0xRRGGBB)
    std::uint32_t edge = 0;   // text edge colour
    std::string font_face;
    int font_size = 0;
    int font_thickness = 0;
    int font_type = 0;
    // image
    int image = -1;
    std::string image_path;  // path the image was loaded from
    bool transparent = false;
    bool filled = false;  // box
    // state at the time of drawing
    int blend_mode = 0;
    int blend_param = 0;
    int bright_r = 255, bright_g = 255, bright_b = 255;
};

struct Frame {
    std::vector<DrawOp> ops;
    int clears = 0;
    bool progress = false;  // presented with present_progress
};

struct MessageBoxCall {
    std::string text, caption;
    unsigned flags;
};

struct DialogCall {
    std::string initial_path;
    std::vector<std::pair<std::string, std::string>> filters;
    int selected_filter;
    unsigned flags;
};

struct Sound {
    std::string path;
    int buffers = 0;
    int volume = 255;
    int playing = 0;     // what sound_playing answers
    int play_count = 0;  // play_sound calls
    int stop_count = 0;
    bool deleted = false;
};

// Puts the whole kit back to its start state (call in every test's SetUp).
void reset();

// ---- frames
int frame_number();                     // presents so far
const std::vector<Frame>& frames();     // presented frames, in order
const Frame& current_frame();           // being drawn, not yet presented
// Texts of a frame, for quick look-ups.
std::vector<const DrawOp*> texts(const Frame& frame);
const DrawOp* find_text(const Frame& frame, const std::string& text);
// Keep at most this many presented frames (oldest dropped; numbering stays).
void set_frame_history(int max_frames);
// Called on every present with the number of the frame just presented.
void on_present(std::function<void(int frame)> hook);

// ---- keys
// Holds a key on frames first..last inclusive.
void hold_key(int scan_code, int first_frame, int last_frame);
// Full control: is this key down on this frame? (Overrides hold_key.)
void set_key_function(std::function<bool(int scan_code, int frame)> fn);

// ---- clock
// clock_ms() answers fn() when set; else a virtual time that wait_ms and
// sleep_ms advance, plus step_per_read on every clock_ms() call.
void set_clock_function(std::function<int()> fn);
void set_clock_step_per_read(int ms);
int waited_ms();  // sum of wait_ms and sleep_ms so far

// ---- window
void close_window_at_frame(int frame);  // pump answers -1 from that frame on
void close_window_now();
void fail_clear_at_frame(int frame);    // clear_screen answers -1 from then on
void fail_next_clears(int count);       // the next count clear_screen calls answer -1
void fail_init(bool fail);              // init() answers -1
void fail_draw_target(bool fail);       // set_draw_target_back() answers -1
bool windowed();
int pump_count();

// ---- drawing state
int brightness_r();
int brightness_g();
int brightness_b();
int blend_mode();
int blend_param();
std::string font_face();
int font_size();
int font_thickness();
std::string image_path(int image);  // "" for invalid / deleted
int live_image_count();

// ---- sound
Sound* sound(int handle);            // nullptr for invalid
std::vector<int> sound_handles();    // every handle ever loaded
void set_sound_playing(int handle, int state);
void fail_sound_load(const std::string& path);

// ---- random
void set_random_function(std::function<int(int max)> fn);

// ---- desktop services
// Next dialog answer: a path (chosen) or nullopt (cancelled). Without an
// answer queued the dialog is cancelled.
void queue_dialog_answer(std::optional<std::string> answer);
const std::vector<DialogCall>& dialog_calls();
const std::vector<MessageBoxCall>& message_boxes();
const std::vector<std::string>& shell_opens();
void refuse_wave_out(bool refuse);
int wave_out_open_count();
int wave_out_close_count();
int wave_out_prepared_now();  // headers prepared and not yet unprepared
// The registered console handler, so a test can "press Ctrl+C".
int raise_console_ctrl(unsigned type);

}  // namespace headless
