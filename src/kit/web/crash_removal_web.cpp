// A failed allocation in the browser's tab (its memory cannot grow any
// more): the game's code there is built without exceptions, so a
// std::bad_alloc could reach no one and the tab would stop dead. Every
// operator new that fails calls the game's end instead (its memory message,
// then the page's ended notice); a failure while that end runs aborts.
// The tab's files go with the tab: no crash removal is needed.
#include "kit/kit.h"

#ifdef __EMSCRIPTEN__

#include <cstdlib>
#include <new>

namespace kit {

namespace {

void (*memory_end)() = nullptr;

void on_failed_new() {
    static bool ending = false;
    if (ending || !memory_end) std::abort();
    ending = true;
    memory_end();
    std::abort();  // the game's end does not return
}

}  // namespace

void set_memory_failure_handler(void (*end_game)()) {
    memory_end = end_game;
    std::set_new_handler(end_game ? on_failed_new : nullptr);
}

void set_crash_removal(const char*) {}

}  // namespace kit

#endif
