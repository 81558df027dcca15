// Which renderer draws the game (renderer.cpp).
#pragma once

#include <SDL.h>

#include <span>

namespace kit::sdl {

// The display's accelerated renderer with vsync, or SDL's software one where
// any OpenGL could only be a software rasteriser; nullptr when none opens.
SDL_Renderer* open_renderer(SDL_Window* window);
// True for renderers whose vsync can be switched without losing the target
// textures.
bool vsync_switch_is_cheap(SDL_Renderer* renderer);
// Those renderers, Direct3D 11 first: the order in which a platform whose
// own first choice cannot switch vsync cheaply (Windows) tries them.
std::span<const char* const> cheap_vsync_renderers();

}  // namespace kit::sdl
