// The game window (window.cpp): what start-up (start_up.cpp) opened, and the
// title and window mode the game asks for.
#pragma once

#include <SDL.h>

#include <string>

namespace kit::sdl {

// The game's picture: 640 x 480, scaled and letterboxed into the window.
constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

struct Window {
    SDL_Window* handle = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool initialised = false;
    bool closed = false;   // window closed: pump answers -1 from now on
    bool windowed = true;  // set_window_mode: false opens it at the desktop's full size
    std::string title;
    // The title could not be kept for want of memory: the start-up fails.
    bool title_lost = false;
};
Window& window();

// Window title for message boxes of the kit itself.
const std::string& window_title();

}  // namespace kit::sdl
