// The window's title properties on X11, written as UTF8_STRING.
//
// SDL writes the older title property, WM_NAME, in the locale's own
// encoding and types it with that encoding's name: under the UTF-8 locales
// (C.UTF-8, en_US.UTF-8, ja_JP.UTF-8) the type is the atom "UTF-8", which
// no ICCCM client reads, so window managers, task bars and tools such as
// `xdotool search --name` see no title. Under a locale that cannot spell the
// Japanese title SDL writes no title at all. The game writes both title
// properties itself once SDL has, the same UTF-8 bytes whatever the locale.
#include "kit/linux/linux.h"
#include "kit/platform.h"

// SDL's configuration says whether it was built with its X11 driver.
#include <SDL.h>

#if defined(SONABEL_X11_TITLE) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace kit::sdl {

#if defined(SONABEL_X11_TITLE) && defined(SDL_VIDEO_DRIVER_X11)

void write_title_properties(SDL_Window* window, const std::string& title) {
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    ::Window xwindow = info.info.x11.window;
    if (!display || !xwindow) return;
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(display, xwindow, XA_WM_NAME, utf8_string, 8, PropModeReplace, bytes, length);
    XChangeProperty(display, xwindow, net_wm_name, utf8_string, 8, PropModeReplace, bytes, length);
    XSync(display, False);
}

#else

void write_title_properties(SDL_Window*, const std::string&) {}

#endif

}  // namespace kit::sdl
