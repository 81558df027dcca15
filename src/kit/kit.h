// The game's only window onto the platform: window, drawing, text, sound,
// keyboard, timing and the few desktop services the game needs.
//
// Two backends implement this header: the real game's, kit/sdl (what the
// Linux, Windows and browser builds share) with the platform's own folder
// (kit/linux, kit/win or kit/web, behind kit/platform.h), and the
// tests', kit/headless. The game core includes nothing else of the platform.
//
// Handles (images, sounds) are ints; -1 is invalid, and valid handles start
// at 1, so a zeroed handle is never a live one. Drawing, playing or deleting
// an invalid handle does nothing.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kit {

// ---------------------------------------------------------------- scan codes
// Keys are tested by the keyboard scan codes the game has always used.
constexpr int KEY_ESCAPE = 1;
constexpr int KEY_RETURN = 28;
constexpr int KEY_SPACE = 57;
constexpr int KEY_UP = 200;
constexpr int KEY_DOWN = 208;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_Z = 44;
constexpr int KEY_X = 45;

// ------------------------------------------------------------ window & frame
// Start-up: windowed (true) or full screen. Called before init().
void set_window_mode(bool windowed);
// Start-up: the window title (UTF-8). Called before init().
void set_window_title(const char* title);
// Start-up: opens the 640 x 480 window, renderer, fonts and sound.
// 0 on success, -1 on failure (the game then exits with status 1).
int init();
// Start-up: draw to the back buffer from now on. 0, or -1 on failure.
int set_draw_target_back();
// Shut-down: releases everything the kit holds. 0.
int shutdown();

// Every frame loop: handles window events. 0, or -1 once the window has been
// closed; after that it keeps returning -1.
int pump_messages();
// Every frame: clears the back buffer to black. 0, or -1 on failure.
int clear_screen();
// Every frame: shows the back buffer, paced to the display (vsync) or to
// 60 Hz where vsync is not to be had. 0.
int present();
// The analysis' progress screen: shows the back buffer like present, but
// never waits for the display; the window shows the newest of these frames
// at the display's own rate (a frame not yet shown goes up at a later
// pump_messages, unless clear_screen has begun a newer frame first).
// present() afterwards paces as always. 0.
int present_progress();
// Screens and the music choice: waits ms milliseconds while pumping window
// events. 0, or -1 when the window was closed meanwhile.
int wait_ms(int ms);
// The converter's buffer wait: sleeps ms milliseconds without pumping.
void sleep_ms(int ms);
// The play clock: milliseconds of a monotonic process clock.
int clock_ms();
// Long work that shows nothing (the MP3 conversion) calls this between its
// steps: where the platform needs the game's thread back to paint and play
// (the browser's tab), it gets it for a moment once per display frame;
// everywhere else this returns at once.
void yield_between_frames();

// The MP3 conversion's chunks decoded elsewhere: where the platform can
// decode the player's MP3 on the device's other cores (the browser's
// workers), the converter takes the chunks from there, the same chunks in
// the same order as its own decoder would give from the first frame on.
// True when this file is taken; false everywhere else, and for a file the
// platform cannot take (the converter then decodes it itself).
bool decoded_mp3_open(const char* mp3_path);
// What decoded_mp3_next answers beside a chunk's samples per channel (its
// samples then in left, and in right too for a two-channel stream), or 0 at
// the stream's end.
constexpr int DECODED_MP3_ERROR = -1;  // the decoder failed at this chunk, as the converter's would have
constexpr int DECODED_MP3_LOST = -2;   // the decoding elsewhere failed: the conversion is incomplete
// The next chunk, in order; waits for it meanwhile.
int decoded_mp3_next(short* left, short* right);
// Ends the decoding elsewhere (also before the stream's end).
void decoded_mp3_close();

// ---------------------------------------------------------------- keyboard
// 1 while the key with this scan code is held, else 0.
int key_down(int scan_code);

// ----------------------------------------------------------------- drawing
// Packs an (r, g, b) colour, each 0..255.
std::uint32_t pack_color(int r, int g, int b);
// Tints everything drawn afterwards (images, boxes, text); (255, 255, 255) is
// untinted. Stays until set again.
void set_brightness(int r, int g, int b);

constexpr int BLEND_NONE = 0;      // param ignored
constexpr int BLEND_ALPHA = 1;     // param = opacity 0..255
constexpr int BLEND_ADDITIVE = 2;  // param = strength 0..255
// Blend mode for everything drawn afterwards.
void set_blend_mode(int mode, int param);

// Loads a PNG. Paths may use '\' as the game's texts do. Handle or -1.
int load_image(const char* path);
// Draws an image stretched into (x1, y1)-(x2, y2), right/bottom exclusive.
// transparent: honour the image's alpha channel.
void draw_image_stretched(int x1, int y1, int x2, int y2, int image, bool transparent);
// Draws a box (x1, y1)-(x2, y2), right/bottom exclusive; filled or outline.
void draw_box(int x1, int y1, int x2, int y2, std::uint32_t color, bool filled);
// Deletes one image: 0, or -1 for an invalid handle.
int delete_image(int image);
void delete_all_images();

// ------------------------------------------------------------------- text
constexpr int FONT_ANTIALIASED_EDGE = 1;  // the only type the game uses
constexpr int FONT_NORMAL = 0;
// Default font face (UTF-8 face name). A face that is not installed is
// replaced by a Japanese face that is.
void set_font_face(const char* face);
void set_font_type(int type);
// Pixel size of the default font (16 at start). Sizes below 1 draw at 1.
void set_font_size(int size);
// Stroke thickness 0..9 of the default font (6 at start).
void set_font_thickness(int thickness);
// Draws UTF-8 text with the default font at (x, y) (top-left), with an edge
// in edge_color when the font type has one.
void draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge_color);

// ------------------------------------------------------------------ sound
// Loads a WAV or MP3 file that can play `buffers` times at once.
// Handle or -1.
int load_sound(const char* path, int buffers);
// Plays a sound in the background from its start. 0, or -1 for an invalid
// handle.
int play_sound(int sound);
// 1 while the sound plays, 0 when it does not, -1 for an invalid handle.
int sound_playing(int sound);
// Stops every playback of the sound. 0, or -1 for an invalid handle.
int stop_sound(int sound);
// Volume 0..255 of the sound (255 = full). 0, or -1 for an invalid handle.
int set_sound_volume(int sound, int volume);
int delete_sound(int sound);
void delete_all_sounds();

// ----------------------------------------------------------------- misc
// A random integer from 0 to max inclusive.
int random_int(int max);
// The main window's handle (an opaque non-zero value once init() succeeded).
std::intptr_t main_window();
// Size in bytes of a file, or -1 when it does not exist.
long long file_size(const char* path);
// The path as this platform spells it: where the path does not exist as
// given, the game's '\' separators become '/' on Linux.
std::string native_path(const char* path);
// Pointer to the file-name part of a path, just past its last separator
// ('/' on Linux; '\' and '/' on Windows).
const char* file_name_part(const char* path);

// ------------------------------------------------------- desktop services
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONERROR = 0x10;
// A modal message box with no owner window; also written to standard error.
// Returns when the player has dismissed it: 1 when the box was shown, 0 when
// none could be (no display, no memory, the platform refused it), the text
// having gone to standard error all the same.
int message_box(const char* text, const char* caption, unsigned flags);

struct FileFilter {
    const char* name;     // e.g. "mp3ファイル"
    const char* pattern;  // e.g. "*.mp3"
};
constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;
constexpr unsigned OFN_NOCHANGEDIR = 0x0008;
// The open-file dialog. `path` holds the initial file name on entry and the
// chosen full path on success. selected_filter is 1-based. The window keeps
// serving its events while the dialog is open; the current folder does not
// change. true when a file was chosen; false on cancel or when no dialog
// could be shown (the player has then been told why).
bool choose_open_file(std::string& path, const FileFilter* filters, int filter_count,
                      int selected_filter, unsigned flags);
// Opens a file with the desktop's default program ("open" verb). Its outcome
// is not reported.
void shell_open(const char* path);

// Wave output, as the MP3 converter stages its decoded chunks. No buffer is
// ever handed to the device, so no sound hardware is needed.
struct WaveFormat {
    std::uint16_t format_tag;       // 1 = PCM
    std::uint16_t channels;
    std::uint32_t samples_per_sec;
    std::uint32_t avg_bytes_per_sec;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
    std::uint16_t extra_size;
};
struct WaveHeader {
    char* data;
    std::uint32_t buffer_length;
    std::uint32_t bytes_recorded;
    std::uintptr_t user;
    std::uint32_t flags;
    std::uint32_t loops;
    WaveHeader* next;
    std::uintptr_t reserved;
};
constexpr std::uint32_t WHDR_DONE = 0x01;
constexpr std::uint32_t WHDR_PREPARED = 0x02;
// The answers of the wave output, with the classic interface's codes.
constexpr int WAVE_OK = 0;
constexpr int WAVE_INVALID_HANDLE = 5;     // not an open device
// wave_out_open's answer when memory, not the device, failed it.
constexpr int WAVE_NO_MEMORY = 7;
constexpr int WAVE_BAD_ERROR_NUMBER = 9;   // no text for this code
constexpr int WAVE_INVALID_PARAM = 11;     // a record missing
constexpr int WAVE_BAD_FORMAT = 32;        // a format no PCM device takes
// Opens the default output device for the format: WAVE_OK and *device, or an
// error code (a format no PCM device could take).
int wave_out_open(std::intptr_t* device, const WaveFormat* format);
int wave_out_prepare_header(std::intptr_t device, WaveHeader* header, unsigned size);
int wave_out_unprepare_header(std::intptr_t device, WaveHeader* header, unsigned size);
int wave_out_close(std::intptr_t device);
// Text for a wave-output error code into text (size bytes): WAVE_OK, or an
// error code when there is no text for it.
int wave_out_get_error_text(int code, char* text, unsigned size);

// The console interrupt. handler(CTRL_C_EVENT) is called when the player
// presses Ctrl+C in the console that started the game (SIGINT on Linux), and
// handler(CTRL_CLOSE_EVENT) when the game is told to end from outside
// (SIGTERM or SIGHUP; on Windows, whose game has no console, the end of the
// session: logoff or shutdown). It may run outside
// the game's thread or in a signal handler, so it only sets a flag and
// writes with write_error_now. Registering again replaces it; nullptr
// removes it. An event the handler does not take (answers 0), or any event
// while none is registered, ends the game as closing the window does: the
// message pump answers -1 from then on.
constexpr unsigned CTRL_C_EVENT = 0;
constexpr unsigned CTRL_CLOSE_EVENT = 2;
// The system's logoff and shutdown, as a console program on Windows hears
// them; a handler takes them as it takes CTRL_CLOSE_EVENT.
constexpr unsigned CTRL_LOGOFF_EVENT = 5;
constexpr unsigned CTRL_SHUTDOWN_EVENT = 6;
void set_console_ctrl_handler(int (*handler)(unsigned type));
// Writes text to standard error unbuffered; safe inside handler above.
void write_error_now(const char* text);

// ---------------------------------------------------------------- files
// Opens path for writing (binary) only if no file of that name exists: the
// stream, or null with errno set (EEXIST when the name is taken).
std::FILE* open_new_file(const char* path);

// The file the game has made and must never leave behind: when the process
// dies of a crash (a segmentation fault, a bus error, a floating-point or
// illegal-instruction trap, an abort; on Windows an unhandled exception) the
// file is removed first, and the process then dies as it would have, with
// the signal's usual status. The name is copied here, so the crash needs no
// memory to find it. nullptr: no such file any more.
void set_crash_removal(const char* path);

// Where an allocation that fails cannot reach the code that asked for it
// (the browser's game, built without exceptions), end_game is called
// instead, and must not return. Elsewhere the failure reaches the caller as
// std::bad_alloc or a null pointer and this does nothing.
void set_memory_failure_handler(void (*end_game)());

}  // namespace kit
