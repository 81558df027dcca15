// The kit's SDL_ttf picture of a text in the browser (kit/platform.h): the
// page's face alone, from left to right; the characters it lacks are
// counted missing.
#include "kit/platform.h"
#include "kit/sdl/text_state.h"

#include <SDL_ttf.h>

namespace kit::sdl {

SDL_Surface* text_picture(const std::string& text, const FontChoice& choice, const TextLook& look, int* offset,
                          int* missing) {
    *missing = 0;
    if (TTF_Font* font = open_font(choice, look.size, 0)) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        for (std::size_t i = 0; i < text.size();) {
            std::uint32_t c = byte(i);
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (more) c &= 0x3F >> more;
            for (++i; more > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --more, ++i) c = (c << 6) | (byte(i) & 0x3F);
            if (c >= 0x20 && !TTF_GlyphIsProvided32(font, c)) ++*missing;
        }
    }
    return one_face_picture(text, choice, look, offset);
}

}  // namespace kit::sdl
