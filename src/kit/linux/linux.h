// What the Linux folder's files share among themselves, below the platform
// verbs (kit/platform.h): no verb, as no other platform needs them.
#pragma once

#include "kit/platform.h"

#include <string>

namespace kit::sdl {

// A write to a standard stream that nobody reads fails with EPIPE instead
// of ending the game (session_end_linux.cpp; prepare_start asks, before
// SDL starts and before the game writes a line).
void ignore_broken_pipes();

// Reaps the desktop opener's children that have ended (desktop_linux.cpp;
// every pump asks, pump_platform_events).
void reap_openers();

// Writes the title into the window's X11 title properties in a type every
// client reads, whatever the locale (title_x11.cpp; show_title asks).
void write_title_properties(SDL_Window* window, const std::string& title);

// fontconfig started once for every lookup of a face (font_lookup_linux.cpp):
// false when it cannot start.
bool start_fontconfig();
// Frees the sorted lists of faces the lookup of a character's face keeps
// (font_fallback_linux.cpp), before fontconfig ends.
void release_font_fallback();

}  // namespace kit::sdl
