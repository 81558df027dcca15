// Touches as a third keyboard, beside the keys and the controllers: a tap on
// the game's picture is Return, a drag that starts on it is a stick of arrow
// keys, and the page's on-screen buttons hold the keys they stand for. The
// pump hands finger events here; a key counts as held while the keyboard, a
// controller, a finger or a button holds it.
#pragma once

#include <SDL.h>

#include "kit/sdl/input/controller.h"

namespace kit::sdl {

// A finger's stick is anchored where it landed: past STICK_PRESS_POINTS
// (window points; CSS pixels in the browser) from there its direction holds
// the matching arrow keys, and inside STICK_RELEASE_POINTS it lets them go
// again (a finger resting near the edge does not flicker).
constexpr float STICK_PRESS_POINTS = 14.0f;
constexpr float STICK_RELEASE_POINTS = 10.0f;
// A finger lifted within this time that never left the dead zone is a tap:
// Return, held from the lift until the game has looked at it (for the rest
// of that frame), so that a game busy with a long frame still sees it, but
// never longer than TAP_HOLD_LIMIT_MS (a tap made while the game does not
// look is not a press for a later screen).
constexpr Uint32 TAP_MS = 300;
constexpr Uint32 TAP_HOLD_LIMIT_MS = 500;

// Takes one event from the pump: true when it was a finger's (down, moved,
// up). Keys the event newly holds, and a tap's Return, go to `pressed`.
bool take_touch_event(const SDL_Event& event, KeyPressed pressed);
// An on-screen button (Back, Share) pressed or let go; a press goes to
// `pressed` as the key's press at `time`.
void hold_button_key(SDL_Scancode key, bool held, Uint32 time, KeyPressed pressed);
// True while some finger or button holds the key: the game's look at it.
bool touch_holds(SDL_Scancode key);
// After a pump's events: a tap the game has looked at is let go.
void age_touch_tap();
// Every finger and button lets go (the window is gone).
void release_touches();

}  // namespace kit::sdl
