// The game's own file removed when the process dies of a crash, on Windows:
// an exception no one handles (an access violation, a division by zero, an
// illegal instruction) goes through the unhandled-exception filter, and an
// abort (std::terminate) raises SIGABRT. Either removes the file with one
// system call on a name copied beforehand, and the process then ends as it
// would have (the filter lets the search go on; the signal's default action
// runs).
#include "kit/kit.h"

#include "kit/win/windows_api.h"

#include <csignal>
#include <cstring>

namespace kit {

namespace {

// The name, written only while no file is held. The game's texts are UTF-8,
// and so is the process' code page (the manifest): the "A" call takes them.
char held_path[MAX_PATH * 4];
volatile LONG holding = 0;

void remove_held_file() {
    if (InterlockedExchange(&holding, 0)) DeleteFileA(held_path);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS*) {
    remove_held_file();
    return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int sig) {
    remove_held_file();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_crash_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetUnhandledExceptionFilter(on_unhandled_exception);
    std::signal(SIGABRT, on_abort);
}

}  // namespace

void set_crash_removal(const char* path) {
    install_crash_handlers();
    InterlockedExchange(&holding, 0);
    if (!path || std::strlen(path) >= sizeof held_path) return;
    std::memcpy(held_path, path, std::strlen(path) + 1);
    InterlockedExchange(&holding, 1);
}

void set_memory_failure_handler(void (*)()) {
    // A failed allocation reaches its caller here: std::bad_alloc or null.
}

}  // namespace kit
