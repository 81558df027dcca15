// The installed fonts of Windows by face name (font_lookup_win.cpp): the
// game's own faces and the faces the text of other scripts falls back to
// (font_fallback_win.cpp) are found alike.
#pragma once

#include "kit/platform.h"

#include <string>

namespace kit::sdl {

// The font file and face of an installed face ("Malgun Gothic"; "Malgun
// Gothic Bold" for its bold face): from the machine's and the player's
// lists of installed fonts. False when the face is not installed.
bool installed_face(const std::wstring& face, FontChoice* out);

}  // namespace kit::sdl
