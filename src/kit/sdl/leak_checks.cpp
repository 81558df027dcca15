// The leak checker of the test builds and the libraries it would blame: the
// graphics driver's and the session bus's memory lives as long as the
// process, and is no leak of the game's.
#include "kit/sdl/leak_checks.h"

// Only the sanitizer builds of the tests (Linux's) have the leak checker;
// the game itself carries none of this.
#if defined(__SANITIZE_ADDRESS__)
#define SONABEL_LEAK_CHECKS 1
#endif

#ifdef SONABEL_LEAK_CHECKS
#include <dlfcn.h>
#include <link.h>

// Present only in builds with the leak checker.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

// The session bus library that SDL starts on X11 keeps its connection's
// memory until the process ends; no leak of the game's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace kit::sdl {

#ifdef SONABEL_LEAK_CHECKS
static int note_library(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
    return 0;
}

std::set<std::string> loaded_libraries() {
    std::set<std::string> names;
    dl_iterate_phdr(note_library, &names);
    return names;
}

void keep_driver_libraries(const std::set<std::string>& before) {
    if (!__lsan_do_leak_check) return;
    for (const std::string& name : loaded_libraries())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

#else
std::set<std::string> loaded_libraries() { return {}; }
void keep_driver_libraries(const std::set<std::string>&) {}
#endif

}  // namespace kit::sdl
