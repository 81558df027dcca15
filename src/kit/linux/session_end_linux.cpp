// The end from outside on Linux: Ctrl+C in the console that started the
// game (SIGINT), SIGTERM and SIGHUP (a logout, `kill`), and standard error
// written safely inside their handler. A standard stream whose reader has
// gone (SIGPIPE) ends nothing.
#include "kit/kit.h"
#include "kit/linux/linux.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kit {

// ------------------------------------------- Ctrl+C, SIGTERM and SIGHUP
// Ctrl+C goes to the registered handler (the converter's, while it runs);
// when none takes it, and for SIGTERM and SIGHUP (a logout, `kill`), the
// game ends as it does when its window is closed: the message pump answers
// -1, and the way out removes the temporary WAV file. A second such signal
// before the game has seen the first ends the process at once.
static std::atomic<int (*)(unsigned)> ctrl_handler{nullptr};
static_assert(std::atomic<int (*)(unsigned)>::is_always_lock_free);
static volatile std::sig_atomic_t end_requested = 0;
static volatile std::sig_atomic_t end_seen = 0;

static void on_end_signal(int sig) {
    int saved = errno;
    int (*handler)(unsigned) = ctrl_handler.load();
    const unsigned event = sig == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT;
    if (handler && handler(event) && sig == SIGINT) {
        errno = saved;
        return;
    }
    if (end_requested && !end_seen) {
        // The game is stuck where it cannot look (a message box, say).
        signal(sig, SIG_DFL);
        raise(sig);
    }
    end_requested = 1;
    errno = saved;
}

static void install_end_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_end_signal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// ------------------------------------------------------ broken pipes
// A launcher or a terminal pipeline that started the game may end before
// it: every later write to standard error (the converter's lines, the
// copies of the message boxes) would then raise SIGPIPE, whose default
// action ends the game where it stands, the temporary WAV file left
// behind. The signal is caught and dropped instead, so such a write fails
// with EPIPE and the game goes on. Caught, not ignored: a caught signal
// takes its default action again in the programs the game starts (the
// dialogs, the opener), as they expect.
static void on_broken_pipe(int) {}

}  // namespace kit

namespace kit::sdl {

void ignore_broken_pipes() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_broken_pipe;
    sigaction(SIGPIPE, &sa, nullptr);
}

bool pump_platform_events() {
    reap_openers();
    install_end_signals();
    if (!end_requested) return false;
    end_seen = 1;
    return true;
}

}  // namespace kit::sdl

namespace kit {

void set_console_ctrl_handler(int (*handler)(unsigned type)) {
    install_end_signals();
    ctrl_handler.store(handler);
}

void write_error_now(const char* text) {
    if (!text) return;
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = write(STDERR_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace kit

