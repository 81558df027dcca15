// The font lookup of the browser build: none. Every text is drawn by the
// browser's text stack (text_web.cpp), so the kit's own SDL_ttf drawing
// finds no face here and leaves out a text the browser could not draw (a
// tab without memory for its picture).
#include "kit/platform.h"

namespace kit::sdl {

FontChoice find_font(const std::string&, bool) { return FontChoice{}; }

void release_font_lookup() {}

}  // namespace kit::sdl
