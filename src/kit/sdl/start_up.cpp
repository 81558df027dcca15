// Start-up and shut-down of the SDL backend: the window, its renderer and
// buffers, the controllers, the fonts and the sound, opened in that order
// and closed again in one place (tear_down), whether the game ends or a
// start-up fails half-way.
#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/input/controller.h"
#include "kit/sdl/draw_state.h"
#include "kit/sdl/input/full_screen.h"
#include "kit/sdl/draw.h"
#include "kit/sdl/input/key_taps.h"
#include "kit/sdl/leak_checks.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/renderer.h"
#include "kit/sdl/sound.h"
#include "kit/sdl/text_state.h"
#include "kit/sdl/input/touch_keys.h"
#include "kit/sdl/window.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <new>

namespace kit::sdl {

// The window and all that lives with it; what the player chose for the
// next start (window mode, title) stays, and a closed window stays closed
// for the pump.
static void release_window() {
    forget_recording();
    release_buffers();
    stop_pacing();
    Window& w = window();
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.handle) SDL_DestroyWindow(w.handle);
    w.renderer = nullptr;
    w.handle = nullptr;
    w.initialised = false;
    forget_taps();
    release_touches();
    reset_full_screen_keys();
}

// Everything start-up opens, closed again: shut-down, and a start-up that
// failed half-way.
static void tear_down() {
    shutdown_sound();
    shutdown_text();
    shutdown_images();
    close_controllers();
    release_window();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

static int fail_init(const char* what) {
    std::fprintf(stderr, "kit: %s: %s\n", what, SDL_GetError());
    tear_down();
    return -1;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int init() try {
    Window& v = window();
    if (v.initialised) return 0;
    if (v.title_lost) {
        std::fprintf(stderr, "kit: no memory for the window title\n");
        return -1;
    }
    v.closed = false;
    // Ctrl+C in the console belongs to the game's own handler (or ends the
    // process), not to SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Images are stretched without smoothing, as the game's pictures expect.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    prepare_start();
    std::set<std::string> libraries_before = loaded_libraries();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return fail_init("SDL_Init");
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) return fail_init("TTF_Init");
    open_controllers();  // none is no failure: the keyboard still plays

    // A window that is the picture keeps the picture's size: the platform
    // scales it to the screen, and only the player can ask for its full
    // screen (the browser's rule).
    const bool picture_window = window_is_the_picture();
    Uint32 flags = picture_window ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!v.windowed && !picture_window) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    v.handle = SDL_CreateWindow(v.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_W,
                                SCREEN_H, flags);
    if (!v.handle) return fail_init("SDL_CreateWindow");
    SDL_SetWindowMinimumSize(v.handle, SCREEN_W / 4, SCREEN_H / 4);

    v.renderer = open_renderer(v.handle);
    if (!v.renderer) return fail_init("SDL_CreateRenderer");
    // After the renderer, which may have made the window anew: the title
    // in a form every window manager and tool reads.
    show_title(v.handle, v.title);
    keep_driver_libraries(libraries_before);
    start_pacing(v.handle, v.renderer);
    if (!picture_window && !open_buffers(v.renderer)) return fail_init("back buffer");

    // The game reads raw keys; no input method should catch them.
    SDL_StopTextInput();
    v.initialised = true;
    open_sound();  // no sound is no failure: the game then plays silently
    return 0;
} catch (const std::bad_alloc&) {
    SDL_SetError("out of memory");
    return fail_init("start-up");
}

int set_draw_target_back() {
    Window& w = window();
    if (!w.initialised) return -1;
    SDL_Texture* back = buffers().back;
    if (!back) return 0;  // the window itself is the back buffer
    return SDL_SetRenderTarget(w.renderer, back) == 0 ? 0 : -1;
}

int shutdown() {
    tear_down();
    return 0;
}

}  // namespace kit
