// What the Linux and browser builds share below their platform folders:
// the verbs platform_posix.cpp, files_posix.cpp and wave_out_posix.cpp
// define for both (kit/platform.h), and this helper of their start-up.
#pragma once

namespace kit::posix {

// SDL's text on X11 (the title, its own message boxes) and the browser's
// go through the locale's character set: the player's UTF-8 one, not the C
// default, which cannot spell the Japanese title. Numbers keep the C format.
void use_utf8_characters();

}  // namespace kit::posix
