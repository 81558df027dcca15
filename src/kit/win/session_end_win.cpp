// The end of the Windows session (the player logs off, shuts Windows down or
// restarts it) ends the game as closing its window does: the message pump
// answers -1, and the game ends its own way, removing its temporary WAV file.
//
// Windows first asks every top-level window whether the session may end
// (WM_QUERYENDSESSION), then tells them that it ends (WM_ENDSESSION); once
// a program has answered that, it may be ended at any moment. The game's
// window is served by the game's own thread, deep inside a frame, where it
// cannot end the game; so a hidden window on a thread of its own hears the
// session end. It raises the flag that the pump reads, stops a conversion
// that is running (through the converter's handler, which ends the game
// too), and holds its answer until the game has ended, which takes the
// game's thread a frame or so, or until a time limit has passed (the game
// may be in a message box, which has its own loop).
//
// The game is a windowed program with no console: Ctrl+C and the console's
// close never reach it, so no console handler is set. Standard error is
// written here too, with one system call where the process has one.
#include "kit/kit.h"

#include "kit/platform.h"
#include "kit/win/windows_api.h"

#include <io.h>

#include <atomic>
#include <cstring>

namespace kit {

namespace {

std::atomic<int (*)(unsigned)> ctrl_handler{nullptr};
std::atomic<bool> end_requested{false};

// How long the session's end waits for the game to end.
constexpr DWORD GAME_END_LIMIT_MS = 15000;

LRESULT CALLBACK on_session_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION) return TRUE;  // the game never holds the session up
    if (message == WM_ENDSESSION) {
        if (wparam) {
            int (*handler)(unsigned) = ctrl_handler.load();
            if (handler) handler(CTRL_CLOSE_EVENT);
            end_requested.store(true);
            // The process ends when the game has ended; this thread only
            // waits for it.
            Sleep(GAME_END_LIMIT_MS);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

DWORD WINAPI session_watch(void* ready) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = on_session_message;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"SonabelSessionEnd";
    // A top-level window, never shown: the session's messages go to every
    // top-level window, not to message-only ones.
    HWND window = nullptr;
    if (RegisterClassExW(&window_class))
        window = CreateWindowExW(WS_EX_TOOLWINDOW, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, instance, nullptr);
    SetEvent(static_cast<HANDLE>(ready));
    if (!window) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

// Starts the watch once; returns when its window is there (or could not be
// made).
void watch_session_end() {
    static bool started = false;
    if (started) return;
    started = true;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 64 * 1024, session_watch, ready, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread) {
        if (ready) WaitForSingleObject(ready, 5000);
        CloseHandle(thread);
    }
    if (ready) CloseHandle(ready);
}

}  // namespace

void set_console_ctrl_handler(int (*handler)(unsigned type)) {
    ctrl_handler.store(handler);
    watch_session_end();
}

void write_error_now(const char* text) {
    if (!text) return;
    std::size_t left = std::strlen(text);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
        while (left > 0) {
            DWORD written = 0;
            const DWORD chunk = left > 65536 ? 65536 : static_cast<DWORD>(left);
            if (!WriteFile(err, text, chunk, &written, nullptr) || written == 0) return;
            text += written;
            left -= written;
        }
        return;
    }
    // No standard error handle of the process (a windowed program): the C
    // run-time's, in case it was redirected.
    while (left > 0) {
        const unsigned chunk = left > 65536 ? 65536u : static_cast<unsigned>(left);
        const int n = _write(2, text, chunk);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace kit

// The pump's question (kit/platform.h), answered here on Windows.
namespace kit::sdl {

bool pump_platform_events() {
    kit::watch_session_end();
    return kit::end_requested.load();
}

}  // namespace kit::sdl
