// The font lookup of the browser build: the page brings IPAex Gothic and
// IPAex Mincho (the browser lends a page none of the machine's fonts), and
// every face the game asks for is one of those two by its kind: mincho for
// textbook and mincho faces, gothic for the rest.
//
// The two full faces are most of the page's bytes, so they arrive after the
// game has started (font_files.js); the game starts with a small face cut
// from IPAex Gothic that holds the characters of its own texts. A text is
// drawn with the full face once it is there, with the small one while it
// has every character of the text, and otherwise it waits for the full
// face: no text is ever drawn with a character missing.
#include "kit/platform.h"
#include "kit/sdl/text_state.h"
#include "kit/web/frame_waits.h"

#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace kit::sdl {

namespace {
constexpr const char* GOTHIC_FILE = "/fonts/ipaexg.ttf";
constexpr const char* MINCHO_FILE = "/fonts/ipaexm.ttf";
constexpr const char* TEXT_FACE_FILE = "/fonts/sonabel-texts.ttf";
constexpr int WAIT_STEP_MS = 50;

TTF_Font* text_face = nullptr;  // the small face, opened to ask it for characters

bool arrived(const std::string& file) { return access(file.c_str(), R_OK) == 0; }

// The next code point of UTF-8 text from i (advanced past it); a broken
// byte stands for itself.
std::uint32_t next_code_point(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::uint32_t c = byte(i);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    ++i;
    for (; more > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --more, ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

bool text_face_has(const std::string& text) {
    if (!text_face) text_face = TTF_OpenFont(TEXT_FACE_FILE, 16);
    if (!text_face) return false;
    for (std::size_t i = 0; i < text.size();)
        if (!TTF_GlyphIsProvided32(text_face, next_code_point(text, i))) return false;
    return true;
}
}  // namespace

FontChoice find_font(const std::string& face, bool bold) {
    FontChoice choice;
    choice.file = serif_like(face) ? MINCHO_FILE : GOTHIC_FILE;
    choice.index = 0;
    // Neither face has a bold of its own: SDL_ttf emboldens.
    choice.synthetic_bold = bold;
    return choice;
}

FontChoice face_with_glyphs(const FontChoice& choice, const std::string& text) {
    if (arrived(choice.file)) return choice;
    if (choice.file == GOTHIC_FILE && text_face_has(text)) {
        FontChoice small = choice;
        small.file = TEXT_FACE_FILE;
        return small;
    }
    std::fprintf(stderr, "kit: a text waits for the font %s\n", choice.file.c_str());
    while (!arrived(choice.file)) kit::web::sleep(WAIT_STEP_MS);
    return choice;
}

void release_font_lookup() {
    if (text_face) TTF_CloseFont(text_face);
    text_face = nullptr;
}

}  // namespace kit::sdl
