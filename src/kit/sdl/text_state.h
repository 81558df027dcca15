// What the SDL backend's text keeps: the drawing state of text, the fonts
// found and opened, and the cache of rasterised texts.
#pragma once

#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "kit/common/draw_rules.h"
#include "kit/platform.h"

namespace kit::sdl {

constexpr int TEXT_CACHE_LIMIT = 256;
constexpr int FONT_CACHE_LIMIT = 24;

struct TextState {
    std::string face = rules::START_FONT_FACE;
    int type = rules::START_FONT_TYPE;
    int size = rules::START_FONT_SIZE;
    int thickness = rules::START_FONT_THICKNESS;
    std::map<std::pair<std::string, bool>, FontChoice> faces;
    // Open fonts, most recently used first.
    struct OpenFont {
        std::string key;
        TTF_Font* font;
    };
    std::list<OpenFont> fonts;
    // Rasterised texts, most recently used first.
    struct CachedText {
        std::string key;
        SDL_Texture* texture;
        int w, h, offset;
    };
    std::list<CachedText> texts;
    std::unordered_map<std::string, std::list<CachedText>::iterator> text_index;
    long rasterised = 0;
    // Characters that no face could draw, over every text rasterised.
    long missing_glyphs = 0;
    bool warned_no_font = false;
};

TextState& ts();
// The font file of a face, looked up once per face and weight.
const FontChoice& font_for(const std::string& face, bool bold);
// An open SDL_ttf font at a pixel size, with or without an outline.
TTF_Font* open_font(const FontChoice& choice, int size, int outline);

// The outline's width around letters of a size.
int outline_for(int size);
SDL_Color sdl_color(std::uint32_t rgb);
// TEXT drawn whole in the face CHOICE, from left to right as SDL_ttf lays it
// out: the outline in the edge colour with the letters on top. OFFSET: how
// far the picture starts left of and above the text.
SDL_Surface* one_face_picture(const std::string& text, const FontChoice& choice, const TextLook& look, int* offset);
// For the game's tests: a line "<missing> <text>" for every text
// rasterised, appended to the file SONABEL_TEXT_LOG names; nothing without
// that variable.
void note_rasterised_text(const std::string& text, int missing);

// Faces of the brush-and-serif kind (mincho, textbook, kaisho), which a
// missing face of that kind is best replaced with (the platforms' font
// lookups ask).
bool serif_like(const std::string& name);

// Closes every font, forgets the cached texts and starts the default font
// afresh (shut-down).
void shutdown_text();

}  // namespace kit::sdl
