// UTF-8 <-> UTF-16 for the Windows desktop services.
//
// The game's texts and paths are UTF-8 everywhere. The Windows side calls
// the wide (W) functions with UTF-16 texts, so Japanese song names and the
// game's Japanese messages come through whatever the system's ANSI code page
// is. (The game's own fopen/remove take the UTF-8 path as it is; the
// application manifest, sonabel.manifest, runs the process with the UTF-8
// code page so that those calls read it right too.)
#pragma once

#ifndef _WIN32
#error "kit/win is the desktop part of the Windows build"
#endif

#include <string>

namespace kit::win {

// UTF-8 to UTF-16; a null text is empty. Invalid bytes become U+FFFD.
std::wstring widen(const char* text);
// UTF-16 to UTF-8.
std::string narrow(const wchar_t* text);
// Copies UTF-8 text into a buffer of `size` bytes, zero-terminated, cut at a
// whole character when it does not fit.
void copy_utf8(const std::string& text, char* out, unsigned size);

}  // namespace kit::win
