// The font lookup's verb Linux and Windows share (kit/platform.h): on a
// desktop every face is there from the start.
#include "kit/platform.h"

namespace kit::sdl {

FontChoice face_with_glyphs(const FontChoice& choice, const std::string&) { return choice; }

}  // namespace kit::sdl
