// The game's keys and their quick taps (key_taps.cpp): what the pump hands
// over, and what a wait outside the game forgets.
#pragma once

#include <SDL.h>

namespace kit::sdl {

// A key event from SDL's keyboard (its repeats are no presses).
void note_key_press(const SDL_KeyboardEvent& key);
// A press of the key at SDL ticks `time`, from a keyboard or a controller.
void note_press(SDL_Scancode sc, Uint32 time);
// After a pump's events: seen taps are over, unread ones age out.
void age_taps();
void forget_taps();
// Keys pressed while the game itself was not looking (a message box, a
// file dialog) are no presses for the next screen: they go from SDL's
// queue; a key still held stays held.
void forget_key_presses();
// A present took this long: time beyond a frame period does not age taps.
void note_present_time(Uint32 took_ms);

}  // namespace kit::sdl
