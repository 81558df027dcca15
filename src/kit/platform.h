// The platform's verbs: everything that differs between Linux, Windows and
// the browser, a line or two each. Every platform folder defines each verb
// in a file named alike (<concern>_linux.cpp, _win.cpp, _web.cpp), or says
// at the head of its platform_<name>.cpp where the verb lives: kit/linux,
// kit/win, kit/web; kit/posix for what Linux and the browser share, and
// kit/desktop for what Linux and Windows share. A
// build adds its folders whole (cmake/sources.cmake); nothing in kit/sdl or
// kit/common tests for a platform. What only one platform needs is no verb:
// it stays inside that platform's folder.
//
// The verbs the game calls itself are declared in kit.h; each platform
// defines them too:
//   sleep_ms                   the converter's plain wait (no pump)
//   yield_between_frames       long work hands the thread back (the browser's tab)
//   main_window                the window's handle, the owner of the desktop's dialogs
//   native_path                a game path as the platform spells it
//   open_new_file              a file created only where no file of that name is
//   message_box, choose_open_file, shell_open
//                              the desktop's message, open-file dialog and opener
//   wave_out_open, _prepare_header, _unprepare_header, _close, _get_error_text
//                              the wave output the converter stages through
//   set_console_ctrl_handler   Ctrl+C and the end from outside, to the converter
//   write_error_now            standard error, safe inside a signal's handler
//   set_crash_removal          the game's file removed when the process crashes
//   set_memory_failure_handler where a failed allocation can reach no caller
//
// The verbs below are the kit's own: kit/sdl and kit/common call them.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace kit {

// ---- files (kit/common/files.cpp)
// The characters that end a folder's name in a path: "/", or "\\/" on
// Windows.
const char* path_separators();

}  // namespace kit

namespace kit::sdl {

// ---- start-up and the window (kit/sdl/start_up.cpp, kit/sdl/window.cpp)
// Before SDL starts: the platform's hints and locale (the UTF-8 character
// set on Linux and in the browser, the monitor's scale on Windows, the
// kit's own hand-backs in the browser).
void prepare_start();
// Shows the title (UTF-8) on the window, also after the renderer has made
// the window anew; on X11 also in title properties every client reads.
void show_title(SDL_Window* window, const std::string& title);
// The platform's own events, taken at every pump: true once the game has
// been told to end from outside (Ctrl+C that no handler took, SIGTERM,
// SIGHUP; on Windows the end of the session; never in the browser). The
// first call sets the watch up; Linux also reaps the desktop opener's
// children that have ended.
bool pump_platform_events();
// True where the window is the 640 x 480 picture itself and something else
// scales it to the screen (the browser's canvas, which the page scales): the
// game then draws straight into the window, with no texture between, and
// the window keeps its size. False on the desktops, whose windows take any
// size and whose picture the kit scales.
bool window_is_the_picture();
// The full-screen keys: true where the platform switches full screen its
// own way (the browser: the canvas full screen, scaled by the page); false
// where the kit switches the window to the display's size (the desktops).
bool switch_full_screen_by_platform();

// ---- the renderer (kit/sdl/renderer.cpp)
// True where no graphics driver can be reached, so that any OpenGL could
// only be a software rasteriser (Linux without /dev/dri, Wine without a
// graphics device); the game then does not load one.
bool no_graphics_device();
// The renderer a player or a test named (SDL_RENDER_DRIVER), where the
// platform takes it before its own choice (Windows); nullptr where SDL's
// own choice takes the name.
SDL_Renderer* open_named_renderer(SDL_Window* window, std::uint32_t flags);
// The display's accelerated renderer, in the platform's order of choice.
SDL_Renderer* open_accelerated(SDL_Window* window, std::uint32_t flags);

// ---- the frame wait (kit/sdl/present.cpp)
// Waits until the frame due at next_frame_ms (0: none due) may be shown,
// counting the waits in frame_counters().pacing_waits; returns the time then
// (precise_ms's clock, or the browser's animation frame time).
double wait_for_frame(double next_frame_ms);

// ---- pictures (kit/sdl/draw.cpp)
// Whether the picture FILE (as native_path spells it) is still on its way
// to the game: in the browser the page brings the pictures the title does
// not show after the game has started; on the desktops every file is there
// from the start.
bool picture_on_its_way(const std::string& file);
// Waits until that picture is there: true, or false when it will not come
// (the host does not have it).
bool wait_for_picture(const std::string& file);

// ---- fonts (kit/sdl/text.cpp)
struct FontChoice {
    std::string file;  // "" when nothing was found; UTF-8
    int index = 0;     // the face's index in a collection (.ttc)
    bool synthetic_bold = false;  // bold asked, regular face found: SDL_ttf emboldens
};
// The font for a face ("メイリオ", "HGS教科書体", "" for the default). A
// face that is installed is used as it is; a missing one is replaced by a
// Japanese face of its kind: mincho for textbook and mincho faces, gothic
// for the rest (serif_like, kit/sdl/text_state.h).
FontChoice find_font(const std::string& face, bool bold);
// Frees what the lookup holds (at shut-down).
void release_font_lookup();

// How a text looks: the game's drawing state of text when it is drawn.
struct TextLook {
    std::string face;                 // "メイリオ", "HGS教科書体", "" for the default
    int size = 0;                     // the em height in pixels
    bool bold = false;                // thickness 7 and more
    bool edge = false;                // an outline in edge_color
    std::uint32_t color = 0, edge_color = 0;  // 0xRRGGBB
};
// The picture of TEXT (UTF-8) in LOOK. On the desktops the kit's SDL_ttf
// draws it in the game's face (font_for), and the characters that face
// lacks in the system's faces that have them, each run shaped by HarfBuzz
// in its own direction and script and the runs in reading order by the
// bidirectional algorithm (kit/desktop/text_runs.h); in the browser the
// browser's own text stack draws it with the device's faces (the canvas).
// OFFSET: how far the picture starts left of and above the text; MISSING:
// how many characters no face could draw. nullptr when no face was found
// for the look, or no memory for the picture.
SDL_Surface* text_picture(const TextLook& look, const std::string& text, int* offset, int* missing);

// ---- the music (kit/sdl/sound.cpp)
// The music the platform plays itself from the player's file, streaming and
// decoding it natively (the browser's media element, which keeps the song
// out of the tab's memory): a handle above 0; -1 for a file it finds it
// cannot play; 0 where the mixer streams the music (the desktops, or a
// file that is not the player's).
int platform_music_open(const std::string& file);
// From the top (again), at the sound's volume, 0 to 1.
void platform_music_play(int music, double volume);
// Playing and not yet at its end.
bool platform_music_playing(int music);
void platform_music_stop(int music);
void platform_music_volume(int music, double volume);
void platform_music_close(int music);

}  // namespace kit::sdl
