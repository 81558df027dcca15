// Game controllers as a second keyboard: the pump hands their events here,
// and a key counts as held while the keyboard or any controller holds it.
#pragma once

#include <SDL.h>

namespace kit::sdl {

// Starts SDL's game-controller layer with its built-in mapping database
// (controllers already plugged in arrive as "added" events at the next
// pump). Without it the game plays with the keyboard alone.
void open_controllers();
// Closes every controller and the layer.
void close_controllers();

// A key newly held by a controller: the pump's tap bookkeeping takes it as
// a key press at `time` (SDL ticks of the event).
using KeyPressed = void (*)(SDL_Scancode key, Uint32 time);
// Takes one event from the pump: true when it was a controller's (plugged
// in, pulled out, a button or an axis). Keys the event newly holds go to
// `pressed`.
bool take_controller_event(const SDL_Event& event, KeyPressed pressed);
// True while some controller holds the key.
bool controller_holds(SDL_Scancode key);
// The left stick's dead zone: a direction is held once the stick is past a
// quarter of its travel on that axis, and let go again when it comes back
// inside a fifth (so a stick resting near the edge does not flicker).
constexpr int STICK_PRESS_AT = 32767 / 4;
constexpr int STICK_RELEASE_BELOW = 32767 / 5;

}  // namespace kit::sdl
