// Full screen on the player's request: F11 or Alt+Enter switches the window
// between its windowed size and the desktop's full size (the picture is
// letterboxed as in any resized window). The game always starts windowed
// and keeps no record of the choice.
#pragma once

#include <SDL.h>

namespace kit::sdl {

// Takes one key event from the pump: true when it was the switch (F11, or
// Enter with Alt held), which then toggles full screen and is no key of the
// game's. The Enter of an Alt+Enter stays none of the game's until it is let
// go.
bool take_full_screen_key(const SDL_Event& event);
// True while the key is held only as part of Alt+Enter: the game must not
// see it as its Return.
bool held_for_full_screen(SDL_Scancode key);
// Forgets a held Alt+Enter (the window is gone).
void reset_full_screen_keys();

}  // namespace kit::sdl
