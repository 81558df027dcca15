// Test builds' leak checker and the driver libraries (leak_checks.cpp).
#pragma once

#include <set>
#include <string>

namespace kit::sdl {

// The shared libraries loaded now (empty in builds without the leak
// checker).
std::set<std::string> loaded_libraries();
// Keeps libraries loaded since `before` loaded to the end in builds with the
// leak checker: unloaded at shut-down, the memory they hold for the
// process's life would look like the game's leaks.
void keep_driver_libraries(const std::set<std::string>& before);

}  // namespace kit::sdl
