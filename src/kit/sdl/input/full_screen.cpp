// Switching between the window and desktop-sized full screen (F11 or
// Alt+Enter). SDL's "desktop" full screen keeps the display's own mode, so
// the switch is quick and the picture is scaled by the game's letterboxing,
// as in a maximised window. In the browser the page puts the canvas in full
// screen itself (switch_full_screen_by_platform), which a key press allows.
#include "kit/sdl/input/full_screen.h"

#include "kit/platform.h"
#include "kit/sdl/window.h"

#include <cstdio>

namespace kit::sdl {

namespace {

struct FullScreenKeys {
    // Enter keys pressed as part of an Alt+Enter and not yet let go.
    bool swallowed_return = false;
    bool swallowed_keypad_enter = false;
    // The window's size before full screen, to come back to.
    int windowed_w = 0, windowed_h = 0;
};

FullScreenKeys& full_screen_keys() {
    static FullScreenKeys k;
    return k;
}

bool* swallowed(SDL_Scancode key) {
    if (key == SDL_SCANCODE_RETURN) return &full_screen_keys().swallowed_return;
    if (key == SDL_SCANCODE_KP_ENTER) return &full_screen_keys().swallowed_keypad_enter;
    return nullptr;
}

void toggle_full_screen() {
    SDL_Window* window = sdl::window().handle;
    if (!window || switch_full_screen_by_platform()) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    int& windowed_w = full_screen_keys().windowed_w;
    int& windowed_h = full_screen_keys().windowed_h;
    if (!full) SDL_GetWindowSize(window, &windowed_w, &windowed_h);
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "kit: cannot switch full screen: %s\n", SDL_GetError());
        return;
    }
    // Not every video driver gives the window its old size back by itself.
    if (full && windowed_w > 0 && windowed_h > 0) SDL_SetWindowSize(window, windowed_w, windowed_h);
    // No pointer over the picture in full screen; back in the window it shows.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

bool take_full_screen_key(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Scancode key = event.key.keysym.scancode;
    bool* enter = swallowed(key);
    if (event.type == SDL_KEYUP) {
        if (!enter || !*enter) return false;
        *enter = false;
        return true;
    }
    if (enter && *enter) return true;  // the held Enter of an Alt+Enter repeating
    if (event.key.repeat) return false;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (key == SDL_SCANCODE_F11) {
        toggle_full_screen();
        return true;
    }
    if (enter && alt) {
        *enter = true;
        toggle_full_screen();
        return true;
    }
    return false;
}

bool held_for_full_screen(SDL_Scancode key) {
    const bool* enter = swallowed(key);
    return enter && *enter;
}

void reset_full_screen_keys() {
    FullScreenKeys& k = full_screen_keys();
    k.swallowed_return = false;
    k.swallowed_keypad_enter = false;
}

}  // namespace kit::sdl
