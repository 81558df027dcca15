// Sound through SDL_mixer (sound.cpp): what start-up and shut-down call.
#pragma once

namespace kit::sdl {

// Opens the mixer on the sound device, else on SDL's dummy driver; no
// sound is no failure: the game then plays silently.
void open_sound();
// True once the mixer plays on a device (or SDL's dummy driver).
bool mixer_open();
// Frees every sound and closes the mixer.
void shutdown_sound();

}  // namespace kit::sdl
