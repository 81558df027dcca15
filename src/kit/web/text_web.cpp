// The text verb of the browser build (kit/platform.h): for now the kit draws
// every text with SDL_ttf and the faces the page brings.
#include "kit/platform.h"

namespace kit::sdl {

SDL_Surface* platform_text_picture(const TextLook&, const std::string&, int*, int*) { return nullptr; }

}  // namespace kit::sdl
