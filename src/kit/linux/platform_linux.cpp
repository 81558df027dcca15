// The platform verbs of the Linux build (kit/sdl/platform.h); the desktop
// services, signals and children are in desktop.cpp, the title properties
// in title_x11.cpp, the font lookup in font_lookup_fontconfig.cpp.
#include "kit/kit.h"
#include "kit/posix/posix.h"
#include "kit/sdl/sdl_state.h"

#include <dirent.h>

#include <cstring>

namespace kit::sdl {

void prepare_start() { posix::use_utf8_characters(); }

// No card or render node in /dev/dri: a server, a container, a virtual
// display.
bool no_graphics_device() {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return true;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "card", 4) == 0 || std::strncmp(name, "renderD", 7) == 0) found = true;
    }
    closedir(dir);
    return !found;
}

// SDL_CreateRenderer itself takes a renderer named in SDL_RENDER_DRIVER.
SDL_Renderer* open_named_renderer(SDL_Window*, Uint32) { return nullptr; }

SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags) { return SDL_CreateRenderer(window, -1, flags); }

double wait_for_frame(double next_frame_ms) { return wait_by_timer(next_frame_ms); }

// A desktop window needs nothing from the game's thread between frames.
void hand_back_if_due() {}
void note_progress_frame_shown() {}

}  // namespace kit::sdl

namespace kit {

void sleep_ms(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

void yield_between_frames() {}

std::intptr_t main_window() { return reinterpret_cast<std::intptr_t>(sdl::video().window); }

}  // namespace kit
