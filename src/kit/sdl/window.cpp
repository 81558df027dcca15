// The game window: start-up and shut-down, the message pump and the back
// buffer the game draws into. The pump hands the controllers' and the
// fingers' events and the full-screen keys to their own files first.
#include "kit/kit.h"
#include "kit/sdl/controller.h"
#include "kit/sdl/full_screen.h"
#include "kit/sdl/sdl_state.h"
#include "kit/sdl/touch_keys.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace kit::sdl {

Video& video() {
    static Video v;
    return v;
}

static bool windowed_mode = true;
static std::string title_text;
// The title could not be kept for want of memory: the start-up fails.
static bool title_lost = false;

const std::string& window_title() { return title_text; }

int pump_events() {
    Video& v = video();
    // Told to end from outside (Ctrl+C, SIGTERM, SIGHUP): as a closed window.
    if (pump_platform_events()) v.closed = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return v.closed ? -1 : 0;
    // In the browser, events come in only while the tab has the thread: a
    // loop that only pumps (waiting for a key's release) hands it back once
    // per display frame, or it would wait for ever.
    yield_between_frames();
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The full-screen switch, the controllers and the fingers first:
        // what they take is no key of the game's.
        if (take_full_screen_key(e) || take_controller_event(e, note_press) || take_touch_event(e, note_press))
            continue;
        if (e.type == SDL_KEYDOWN) {
            note_key_press(e.key);
        } else if (e.type == SDL_QUIT) {
            v.closed = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) v.closed = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw = true;
        }
    }
    age_taps();
    // A window uncovered or resized between two presents (a long wait) shows
    // the last frame again rather than garbage.
    if (redraw && v.initialised && !v.closed) show_front();
    if (!v.closed) show_pending_when_due();
    return v.closed ? -1 : 0;
}

static void release_video() {
    Video& v = video();
    if (v.front) SDL_DestroyTexture(v.front);
    if (v.back) SDL_DestroyTexture(v.back);
    if (v.renderer) SDL_DestroyRenderer(v.renderer);
    if (v.window) SDL_DestroyWindow(v.window);
    bool closed = v.closed;  // a closed window stays closed for the pump
    v = Video{};
    v.closed = closed;
    forget_taps();
    release_touches();
    reset_full_screen_keys();
}

static int fail_init(const char* what) {
    std::fprintf(stderr, "kit: %s: %s\n", what, SDL_GetError());
    close_controllers();
    release_video();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return -1;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

void set_window_mode(bool windowed) { windowed_mode = windowed; }

void set_window_title(const char* title) try {
    title_text = title ? title : "";
    title_lost = false;
    if (!video().window) return;
    show_title(video().window, title_text);
} catch (const std::bad_alloc&) {
    title_lost = true;
}

int init() try {
    Video& v = video();
    if (v.initialised) return 0;
    if (title_lost) {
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
    if (!windowed_mode && !picture_window) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    v.window = SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_W,
                                SCREEN_H, flags);
    if (!v.window) return fail_init("SDL_CreateWindow");
    SDL_SetWindowMinimumSize(v.window, SCREEN_W / 4, SCREEN_H / 4);

    v.renderer = open_renderer(v.window);
    if (!v.renderer) return fail_init("SDL_CreateRenderer");
    // After the renderer, which may have made the window anew: the title
    // in a form every window manager and tool reads.
    show_title(v.window, title_text);
    keep_driver_libraries(libraries_before);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(v.renderer, &info);
    v.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A display much slower than 60 Hz would slow the whole game down with
    // it; the timer paces such displays instead.
    SDL_DisplayMode mode{};
    if (v.vsync && SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate > 0 &&
        mode.refresh_rate < 59) {
        SDL_RenderSetVSync(v.renderer, 0);
        v.vsync = false;
    }

    if (SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate > 0)
        v.display_period_ms = 1000.0 / mode.refresh_rate;

    if (!picture_window) {
        v.front = make_target(v.renderer);
        v.back = make_target(v.renderer);
        if (!v.front || !v.back) return fail_init("back buffer");
        SDL_SetRenderTarget(v.renderer, v.back);
    }

    // The game reads raw keys; no input method should catch them.
    SDL_StopTextInput();
    v.initialised = true;
    open_sound();  // no sound is no failure: the game then plays silently
    return 0;
} catch (const std::bad_alloc&) {
    SDL_SetError("out of memory");
    video().initialised = false;
    return fail_init("start-up");
}

int set_draw_target_back() {
    Video& v = video();
    if (!v.initialised) return -1;
    if (!v.back) return 0;  // the window itself is the back buffer
    return SDL_SetRenderTarget(v.renderer, v.back) == 0 ? 0 : -1;
}

int shutdown() {
    shutdown_sound();
    shutdown_text();
    shutdown_images();
    close_controllers();
    release_video();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int pump_messages() { return pump_events(); }

int clear_screen() {
    Video& v = video();
    if (!v.initialised) return -1;
    if (v.recording) {
        restart_recording();
        record_draw([] { clear_screen(); });
        return 0;
    }
    drawing_covers_back();
    SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    return SDL_RenderClear(v.renderer) == 0 ? 0 : -1;
}

}  // namespace kit
