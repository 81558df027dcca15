// The text verb Linux and Windows share (kit/platform.h): the kit draws
// every text with SDL_ttf and the faces the font lookup finds.
#include "kit/platform.h"

namespace kit::sdl {

SDL_Surface* platform_text_picture(const TextLook&, const std::string&, int*, int*) { return nullptr; }

}  // namespace kit::sdl
