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
#include "kit/sdl/input/key_taps.h"

#include "kit/kit.h"
#include "kit/sdl/input/controller.h"
#include "kit/sdl/input/full_screen.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/input/touch_keys.h"

namespace kit::sdl {

constexpr Uint32 TAP_LIFETIME_MS = 35;  // about two frame periods
// A frame period in whole milliseconds, as SDL's ticks count.
constexpr Uint32 FRAME_MS = static_cast<Uint32>(FRAME_PERIOD_MS + 0.5);

// The last press of one key.
struct Tap {
    enum State : unsigned char { NONE, PENDING, SEEN } state = NONE;
    Uint32 time = 0;   // SDL ticks of the press
    Uint32 stall = 0;  // KeyTaps::present_stall_ms at the press
};

struct KeyTaps {
    Tap keys[SDL_NUM_SCANCODES];
    Uint32 present_stall_ms = 0;  // time presents took beyond a frame period, in all
};

static KeyTaps& key_taps() {
    static KeyTaps t;
    return t;
}

static bool scancode_down(SDL_Scancode sc) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // The Enter of an Alt+Enter switched the screen: none of the game's.
    const bool held = (keys && keys[sc] && !held_for_full_screen(sc)) || controller_holds(sc) || touch_holds(sc);
    Tap& tap = key_taps().keys[sc];
    if (tap.state == Tap::NONE) return held;
    tap.state = Tap::SEEN;  // down for the rest of this frame, then over
    return true;
}

void note_press(SDL_Scancode sc, Uint32 time) {
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    // A tap of the same key that was seen this frame starts anew.
    KeyTaps& t = key_taps();
    t.keys[sc] = Tap{Tap::PENDING, time, t.present_stall_ms};
}

void note_key_press(const SDL_KeyboardEvent& key) {
    if (!key.repeat) note_press(key.keysym.scancode, key.timestamp);
}

void age_taps() {
    age_touch_tap();
    const Uint32 now = SDL_GetTicks();
    KeyTaps& t = key_taps();
    for (Tap& tap : t.keys) {
        if (tap.state == Tap::PENDING) {
            const Uint32 age = (now - tap.time) - (t.present_stall_ms - tap.stall);
            if (static_cast<Sint32>(age) > static_cast<Sint32>(TAP_LIFETIME_MS)) tap.state = Tap::NONE;
        } else if (tap.state == Tap::SEEN) {
            tap.state = Tap::NONE;
        }
    }
}

void forget_taps() {
    for (Tap& tap : key_taps().keys) tap.state = Tap::NONE;
}

void forget_key_presses() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
}

void note_present_time(Uint32 took_ms) {
    if (took_ms > FRAME_MS) key_taps().present_stall_ms += took_ms - FRAME_MS;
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
