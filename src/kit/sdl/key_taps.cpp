// The game's keys: held keys from SDL's keyboard state, from the game
// controllers (controller.cpp) and from touches (touch_keys.cpp), and quick
// taps that would fall between two looks at them. A controller's and a
// finger's presses follow the same tap rules as keys.
//
// Keys pressed and released again between two looks at the keyboard (a
// quick tap within one frame) still count as down until the game has looked
// once; the keyboard state alone would lose them. A look while the key is
// still held uses the press up too. A press that no screen has looked at is
// forgotten once it is older than about two frame periods of wall time,
// whether or not frames were presented meanwhile: a tap made while the game
// waits (the pause after the result, the open-file dialog, a message box)
// never turns up later as a press on the next screen. A present that a busy
// machine held up beyond a frame period does not eat a tap made before it:
// that extra time does not count towards the tap's age.
#include "kit/kit.h"
#include "kit/sdl/controller.h"
#include "kit/sdl/full_screen.h"
#include "kit/sdl/sdl_state.h"
#include "kit/sdl/touch_keys.h"

namespace kit::sdl {

enum Tap : unsigned char { NO_TAP, TAP_PENDING, TAP_SEEN };
static Tap taps[SDL_NUM_SCANCODES];
static Uint32 tap_time[SDL_NUM_SCANCODES];   // SDL ticks of the press
static Uint32 tap_stall[SDL_NUM_SCANCODES];  // present_stall_ms at the press
constexpr Uint32 TAP_LIFETIME_MS = 35;  // about two frame periods
constexpr Uint32 FRAME_MS = 17;
static Uint32 present_stall_ms = 0;  // time presents took beyond a frame period, in all

static bool scancode_down(SDL_Scancode sc) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // The Enter of an Alt+Enter switched the screen: none of the game's.
    const bool held = (keys && keys[sc] && !held_for_full_screen(sc)) || controller_holds(sc) || touch_holds(sc);
    if (taps[sc] == NO_TAP) return held;
    taps[sc] = TAP_SEEN;  // down for the rest of this frame, then over
    return true;
}

void note_press(SDL_Scancode sc, Uint32 time) {
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    // A tap of the same key that was seen this frame starts anew.
    taps[sc] = TAP_PENDING;
    tap_time[sc] = time;
    tap_stall[sc] = present_stall_ms;
}

void note_key_press(const SDL_KeyboardEvent& key) {
    if (!key.repeat) note_press(key.keysym.scancode, key.timestamp);
}

void age_taps() {
    age_touch_tap();
    const Uint32 now = SDL_GetTicks();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (taps[sc] == TAP_PENDING) {
            const Uint32 age = (now - tap_time[sc]) - (present_stall_ms - tap_stall[sc]);
            if (static_cast<Sint32>(age) > static_cast<Sint32>(TAP_LIFETIME_MS)) taps[sc] = NO_TAP;
        } else if (taps[sc] == TAP_SEEN) {
            taps[sc] = NO_TAP;
        }
    }
}

void forget_taps() {
    for (Tap& t : taps) t = NO_TAP;
}

void forget_key_presses() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
}

void note_present_time(Uint32 took_ms) {
    if (took_ms > FRAME_MS) present_stall_ms += took_ms - FRAME_MS;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int key_down(int scan_code) {
    switch (scan_code) {
    case KEY_ESCAPE: return scancode_down(SDL_SCANCODE_ESCAPE);
    case KEY_RETURN: return scancode_down(SDL_SCANCODE_RETURN) || scancode_down(SDL_SCANCODE_KP_ENTER);
    case KEY_SPACE: return scancode_down(SDL_SCANCODE_SPACE);
    case KEY_UP: return scancode_down(SDL_SCANCODE_UP);
    case KEY_DOWN: return scancode_down(SDL_SCANCODE_DOWN);
    case KEY_LEFT: return scancode_down(SDL_SCANCODE_LEFT);
    case KEY_RIGHT: return scancode_down(SDL_SCANCODE_RIGHT);
    case KEY_Z: return scancode_down(SDL_SCANCODE_Z);
    case KEY_X: return scancode_down(SDL_SCANCODE_X);
    default: return 0;
    }
}

}  // namespace kit
