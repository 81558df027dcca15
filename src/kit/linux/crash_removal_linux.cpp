// The game's own file removed when the process dies of a crash, on Linux
// (the SDL backend and the headless kit alike): the signal's handler
// removes it with unlink, which is safe inside a handler, puts the signal's
// default action back and raises it again, so the process still dies as it
// would have (status and core dump). The browser has no such signals
// (kit/web) and Windows has its own filter (kit/win).
#include "kit/kit.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kit {
namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The name, written only while no file is held, so a handler never reads a
// half-written one.
char held_path[4096];
volatile sig_atomic_t holding = 0;

// A stack of its own: a stack overflow is a segmentation fault too.
alignas(16) char crash_stack[64 * 1024];

void on_crash(int sig) {
    const int saved = errno;
    if (holding) unlink(held_path);
    holding = 0;
    signal(sig, SIG_DFL);
    raise(sig);  // delivered as the handler returns: the default action
    errno = saved;
}

void install_crash_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    stack_t alternate{};
    alternate.ss_sp = crash_stack;
    alternate.ss_size = sizeof crash_stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    sa.sa_handler = on_crash;
    for (int sig : CRASH_SIGNALS) sigaction(sig, &sa, nullptr);
}

}  // namespace

void set_crash_removal(const char* path) {
    install_crash_handlers();
    holding = 0;
    if (!path || std::strlen(path) >= sizeof held_path) return;
    std::memcpy(held_path, path, std::strlen(path) + 1);
    holding = 1;
}

void set_memory_failure_handler(void (*)()) {
    // A failed allocation reaches its caller here: std::bad_alloc or null.
}

}  // namespace kit
