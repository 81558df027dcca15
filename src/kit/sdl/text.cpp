// Text with the default font: drawn by the platform's text_picture with an
// outline in the edge colour (the desktops: SDL_ttf with the game's face,
// found by the platform's font lookup with Japanese preferred, and the
// system's faces for the characters it lacks; the browser: its own text
// stack), and kept in a cache so unchanged text costs no rasterising.
//
// Sizes: the font size is the em height in pixels (a full-width character is
// `size` pixels wide), which is what the game's layout of its texts assumes.
// Thickness 0..9: 7 and more is bold (a bold face when one is installed,
// else SDL_ttf's emboldening); up to 6 is the regular weight.
#include "kit/kit.h"
#include "kit/common/draw_rules.h"
#include "kit/platform.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/draw_state.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/text_state.h"
#include "kit/sdl/window.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <list>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>

namespace kit::sdl {

TextState& ts() {
    static TextState s;
    return s;
}

static bool contains_ci(const std::string& hay, const char* needle) {
    std::string h = hay, n = needle;
    for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return h.find(n) != std::string::npos;
}

bool serif_like(const std::string& name) {
    static const char* marks[] = {"mincho", "明朝", "教科書", "楷書", "行書", "kyokasho", "kaisho", "gyosho", "serif"};
    if (contains_ci(name, "sans")) return false;
    for (const char* m : marks)
        if (contains_ci(name, m)) return true;
    return false;
}

const FontChoice& font_for(const std::string& face, bool bold) {
    TextState& s = ts();
    auto key = std::make_pair(face, bold);
    auto it = s.faces.find(key);
    if (it == s.faces.end()) it = s.faces.emplace(key, find_font(face, bold)).first;
    return it->second;
}

// An open SDL_ttf font at a pixel size, with or without an outline.
TTF_Font* open_font(const FontChoice& choice, int size, int outline) {
    TextState& s = ts();
    if (choice.file.empty()) return nullptr;
    std::string key = choice.file + '\x1f' + std::to_string(choice.index) + '\x1f' + std::to_string(size) +
                      '\x1f' + std::to_string(outline) + '\x1f' + (choice.synthetic_bold ? "b" : "r");
    for (auto it = s.fonts.begin(); it != s.fonts.end(); ++it)
        if (it->key == key) {
            s.fonts.splice(s.fonts.begin(), s.fonts, it);
            return it->font;
        }
    TTF_Font* font = TTF_OpenFontIndex(choice.file.c_str(), size, choice.index);
    if (!font) {
        std::fprintf(stderr, "kit: cannot open font %s: %s\n", choice.file.c_str(), TTF_GetError());
        return nullptr;
    }
    if (choice.synthetic_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    s.fonts.push_front({key, font});
    if (static_cast<int>(s.fonts.size()) > FONT_CACHE_LIMIT) {
        TTF_CloseFont(s.fonts.back().font);
        s.fonts.pop_back();
    }
    return font;
}

int outline_for(int size) { return 1 + size / 40; }

SDL_Color sdl_color(std::uint32_t c) {
    return SDL_Color{static_cast<Uint8>((c >> 16) & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>(c & 0xFF), 255};
}

SDL_Surface* one_face_picture(const std::string& text, const FontChoice& choice, const TextLook& look, int* offset) {
    *offset = 0;
    TTF_Font* body = open_font(choice, look.size, 0);
    if (!body) return nullptr;
    SDL_Surface* letters = TTF_RenderUTF8_Blended(body, text.c_str(), sdl_color(look.color));
    if (!letters || !look.edge) return letters;
    int outline = outline_for(look.size);
    TTF_Font* rim = open_font(choice, look.size, outline);
    SDL_Surface* back = rim ? TTF_RenderUTF8_Blended(rim, text.c_str(), sdl_color(look.edge_color)) : nullptr;
    if (!back) return letters;
    SDL_Rect at{outline, outline, letters->w, letters->h};
    SDL_SetSurfaceBlendMode(letters, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(letters, nullptr, back, &at);
    SDL_FreeSurface(letters);
    *offset = outline;
    return back;
}

void note_rasterised_text(const std::string& text, int missing) {
    static const char* file = SDL_getenv("SONABEL_TEXT_LOG");
    if (!file || !*file) return;
    SDL_RWops* out = SDL_RWFromFile(file, "ab");
    if (!out) return;
    const std::string line = std::to_string(missing) + ' ' + text + '\n';
    SDL_RWwrite(out, line.data(), 1, line.size());
    SDL_RWclose(out);
}

void shutdown_text() {
    TextState& s = ts();
    for (auto& t : s.texts) SDL_DestroyTexture(t.texture);
    s.texts.clear();
    s.text_index.clear();
    for (auto& f : s.fonts) TTF_CloseFont(f.font);
    s.fonts.clear();
    s.faces.clear();
    release_font_lookup();
    s.face = rules::START_FONT_FACE;
    s.type = rules::START_FONT_TYPE;
    s.size = rules::START_FONT_SIZE;
    s.thickness = rules::START_FONT_THICKNESS;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

// Without memory the face stays the one before.
void set_font_face(const char* face) try {
    ts().face = face ? face : "";
} catch (const std::bad_alloc&) {
}
void set_font_type(int type) { ts().type = type; }
void set_font_size(int size) { ts().size = rules::font_size(size); }
void set_font_thickness(int thickness) { ts().thickness = rules::font_thickness(thickness); }

// A text that finds no memory for its font, picture or cache entry is left
// out of this frame; the next frame tries again.
void draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge_color) try {
    if (recording_frame()) {
        if (!text) return;
        const TextState& now = ts();
        record_draw([=, words = std::string(text), font = std::tuple(now.face, now.type, now.size, now.thickness)] {
            TextState& s = ts();
            // the default font of the moment of drawing
            ScopedValue drawn_as_then(std::tie(s.face, s.type, s.size, s.thickness), font);
            draw_text(x, y, words.c_str(), color, edge_color);
        });
        return;
    }
    Window& v = window();
    TextState& s = ts();
    if (!v.initialised || !text || !*text) return;
    bool edge = s.type == FONT_ANTIALIASED_EDGE;
    bool bold = s.thickness >= 7;
    if (!edge) edge_color = 0;
    std::string key = s.face + '\x1f' + std::to_string(s.size) + '\x1f' + (bold ? 'b' : 'r') + (edge ? 'e' : 'n') +
                      '\x1f' + std::to_string(color) + '\x1f' + std::to_string(edge_color) + '\x1f' + text;

    auto found = s.text_index.find(key);
    if (found == s.text_index.end()) {
        TextLook look;
        look.face = s.face, look.size = s.size, look.bold = bold, look.edge = edge;
        look.color = color, look.edge_color = edge_color;
        int offset = 0, missing = 0;
        SDL_Surface* surface = text_picture(look, text, &offset, &missing);
        if (!surface) return;
        ++s.rasterised;
        s.missing_glyphs += missing;
        note_rasterised_text(text, missing);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(v.renderer, surface);
        int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture) return;
        try {
            s.texts.push_front({key, texture, w, h, offset});
        } catch (const std::bad_alloc&) {
            SDL_DestroyTexture(texture);
            throw;
        }
        try {
            s.text_index[key] = s.texts.begin();
        } catch (const std::bad_alloc&) {
            SDL_DestroyTexture(texture);
            s.texts.pop_front();
            throw;
        }
        if (static_cast<int>(s.texts.size()) > TEXT_CACHE_LIMIT) {
            SDL_DestroyTexture(s.texts.back().texture);
            s.text_index.erase(s.texts.back().key);
            s.texts.pop_back();
        }
        found = s.text_index.find(key);
    } else {
        s.texts.splice(s.texts.begin(), s.texts, found->second);
    }
    const TextState::CachedText& t = *found->second;
    bring_back_up_to_date();
    apply_texture_state(t.texture, true);
    SDL_Rect dst{x - t.offset, y - t.offset, t.w, t.h};
    SDL_RenderCopy(v.renderer, t.texture, nullptr, &dst);
} catch (const std::bad_alloc&) {
}

}  // namespace kit
