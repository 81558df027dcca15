// The faces for the characters the game's face lacks, on the desktops: each
// desktop's folder answers (kit/linux: fontconfig; kit/win: the faces
// Windows ships for each script). kit/desktop's text picture asks.
#pragma once

#include "kit/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit::sdl {

// The system's faces that may have the character C, best first, for a text
// in FACE (by its kind: gothic or mincho) and weight; with EMOJI the colour
// emoji faces first. The text picture draws C with the first of them that
// has it.
std::vector<FontChoice> faces_for_character(std::uint32_t c, const std::string& face, bool bold, bool emoji);

}  // namespace kit::sdl
