// The game window's state: what start-up opened (start_up.cpp), and the
// title and window mode the game asks for, kept for the next start.
#include "kit/sdl/window.h"

#include "kit/kit.h"
#include "kit/platform.h"

#include <new>

namespace kit::sdl {

Window& window() {
    static Window w;
    return w;
}

const std::string& window_title() { return window().title; }

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

void set_window_mode(bool windowed) { window().windowed = windowed; }

void set_window_title(const char* title) try {
    Window& w = window();
    w.title = title ? title : "";
    w.title_lost = false;
    if (!w.handle) return;
    show_title(w.handle, w.title);
} catch (const std::bad_alloc&) {
    window().title_lost = true;
}

}  // namespace kit
