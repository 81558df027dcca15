// The fonts, the text cache and the sound device as the backend's tests see
// them.
#include "kit/sdl/test_access/sdl_test_access.h"
#include "kit/sdl/sound.h"
#include "kit/sdl/text_state.h"

namespace kit::sdl_test {
using namespace kit::sdl;

// Thickness 7 and up asks for bold, so 6 and 7 may give different files; a null face is looked up
// as "".
std::string font_file(const char* face, int thickness, int* index) {
    const FontChoice& c = font_for(face ? face : "", thickness >= 7);
    if (index) *index = c.index;
    return c.file;
}

bool font_has_glyph(const char* face, int thickness, char32_t ch) {
    // Opening at size 16 puts the font in the shared font cache and may close the least recently
    // used one there.
    TTF_Font* font = open_font(font_for(face ? face : "", thickness >= 7), 16, 0);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch));
}

long texts_rasterised() { return ts().rasterised; }
int text_cache_size() { return static_cast<int>(ts().texts.size()); }
long missing_glyphs() { return ts().missing_glyphs; }

// Gives "dummy" when open_sound had to fall back to SDL's dummy driver.
std::string audio_driver() {
    if (!mixer_open()) return "";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace kit::sdl_test
