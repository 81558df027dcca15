// The font lookup of the browser build: the page's data holds IPAex Gothic
// and IPAex Mincho (the browser lends a page none of the machine's fonts),
// and every face the game asks for is one of those two by its kind: mincho
// for textbook and mincho faces, gothic for the rest.
#include "kit/sdl/font_lookup.h"

namespace kit::sdl {

namespace {
constexpr const char* GOTHIC_FILE = "/fonts/ipaexg.ttf";
constexpr const char* MINCHO_FILE = "/fonts/ipaexm.ttf";
}  // namespace

FontChoice find_font(const std::string& face, bool bold) {
    FontChoice choice;
    choice.file = serif_like(face) ? MINCHO_FILE : GOTHIC_FILE;
    choice.index = 0;
    // Neither face has a bold of its own: SDL_ttf emboldens.
    choice.synthetic_bold = bold;
    return choice;
}

void release_font_lookup() {}

}  // namespace kit::sdl
