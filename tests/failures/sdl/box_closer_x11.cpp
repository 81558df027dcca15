// The message boxes on the X server: every top-level window but the game's
// is a box, asked to close (WM_DELETE_WINDOW) as soon as it is mapped.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "failures/real_kit/box_closer.h"
#include "kit/kit.h"

namespace {

std::atomic<unsigned long> game_window{0};  // the game window's X id, 0: none yet
// Until the game window is known, only a message box that the game asks for
// is closed: the window being made is never taken for a box.
std::atomic<bool> box_asked{false};

void close_message_boxes() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && (game_window.load() != 0 || box_asked.load()); ++i) {
                XWindowAttributes a;
                if (children[i] == game_window.load() || !XGetWindowAttributes(display, children[i], &a) ||
                    a.map_state != IsViewable || a.override_redirect)
                    continue;
                XEvent e{};
                e.xclient.type = ClientMessage;
                e.xclient.window = children[i];
                e.xclient.message_type = protocols;
                e.xclient.format = 32;
                e.xclient.data.l[0] = static_cast<long>(delete_window);
                e.xclient.data.l[1] = CurrentTime;
                XSendEvent(display, children[i], False, NoEventMask, &e);
            }
            if (children) XFree(children);
            XFlush(display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

void start_closing_message_boxes() { std::thread(close_message_boxes).detach(); }

void note_game_window() {
    auto* window = reinterpret_cast<SDL_Window*>(kit::main_window());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        game_window.store(info.info.x11.window);
}

void note_box_asked(bool asked) { box_asked.store(asked); }
