// The platform verbs Linux and the browser share (kit/platform.h), where
// both take SDL's own way.
#include "kit/kit.h"
#include "kit/sdl/window.h"

namespace kit::sdl {

// SDL_CreateRenderer itself takes a renderer named in SDL_RENDER_DRIVER.
SDL_Renderer* open_named_renderer(SDL_Window*, Uint32) { return nullptr; }

SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags) { return SDL_CreateRenderer(window, -1, flags); }

}  // namespace kit::sdl

namespace kit {

std::intptr_t main_window() { return reinterpret_cast<std::intptr_t>(sdl::window().handle); }

}  // namespace kit
