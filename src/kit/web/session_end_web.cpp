// The end from outside in the browser: there is none. No console, no
// signals: nothing ends the game but closing the tab, which ends everything
// at once; standard error is the page's console.
#include "kit/kit.h"
#include "kit/platform.h"

#include <cstdio>

namespace kit::sdl {

bool pump_platform_events() { return false; }

}  // namespace kit::sdl

namespace kit {

// A registered handler is never called.
void set_console_ctrl_handler(int (*)(unsigned)) {}

void write_error_now(const char* text) {
    if (!text) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace kit
