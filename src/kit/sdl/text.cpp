// Text with the default font: faces found through fontconfig with Japanese
// preferred, rasterised by SDL_ttf with an outline in the edge colour, and
// kept in a cache so unchanged text costs no rasterising.
//
// Sizes: the font size is the em height in pixels (a full-width character is
// `size` pixels wide), which is what the game's layout of its texts assumes.
// Thickness 0..9: 7 and more is bold (a bold face when one is installed,
// else SDL_ttf's emboldening); up to 6 is the regular weight.
#include "kit/kit.h"
#include "kit/common/draw_rules.h"
#include "kit/sdl/sdl_state.h"
#include "kit/sdl/sdl_test_access.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <list>
#include <map>
#include <unordered_map>

namespace kit::sdl {

constexpr int TEXT_CACHE_LIMIT = 256;
constexpr int FONT_CACHE_LIMIT = 24;

struct FontChoice {
    std::string file;  // "" when nothing was found
    int index = 0;
    bool synthetic_bold = false;
};

struct TextState {
    std::string face = rules::START_FONT_FACE;
    int type = rules::START_FONT_TYPE;
    int size = rules::START_FONT_SIZE;
    int thickness = rules::START_FONT_THICKNESS;
    bool fontconfig_ready = false;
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
    bool warned_no_font = false;
};

static TextState& ts() {
    static TextState s;
    return s;
}

// ------------------------------------------------------------ font choice

static const FcChar8* fc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

static bool contains_ci(const std::string& hay, const char* needle) {
    std::string h = hay, n = needle;
    for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return h.find(n) != std::string::npos;
}

// Faces of the brush-and-serif kind (mincho, textbook, kaisho), which a
// missing face of that kind is best replaced with.
static bool serif_like(const std::string& name) {
    static const char* marks[] = {"mincho", "明朝", "教科書", "楷書", "行書", "kyokasho", "kaisho", "gyosho", "serif"};
    if (contains_ci(name, "sans")) return false;
    for (const char* m : marks)
        if (contains_ci(name, m)) return true;
    return false;
}

static std::vector<std::string> families_of(FcPattern* font) {
    std::vector<std::string> names;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        names.emplace_back(reinterpret_cast<const char*>(name));
    return names;
}

// Family names compare without regard to blanks and ASCII case, as
// fontconfig compares them.
static std::string folded(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

static bool is_family(FcPattern* font, const std::string& face) {
    for (const std::string& name : families_of(font))
        if (folded(name) == folded(face)) return true;
    return false;
}

static bool any_family_serif_like(FcPattern* font) {
    for (const std::string& name : families_of(font))
        if (serif_like(name)) return true;
    return false;
}

static bool covers_japanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30A2) && FcCharSetHasChar(chars, 0x6F22);
}

// fontconfig's best font for a family name, Japanese preferred.
static FcPattern* match_family(const char* family, bool bold) {
    FcPattern* p = FcPatternCreate();
    if (!p) return nullptr;
    if (family && *family) FcPatternAddString(p, FC_FAMILY, fc(family));
    FcPatternAddString(p, FC_LANG, fc("ja"));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    return m;
}

// A Japanese font from the list of installed ones, serif-like when asked.
static FcPattern* scan_japanese(bool want_serif) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_LANG, fc("ja"));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    FcPattern* best = nullptr;
    std::string best_file;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* f = set->fonts[i];
            if (!covers_japanese(f) || (want_serif && !any_family_serif_like(f))) continue;
            FcChar8* file = nullptr;
            if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch) continue;
            std::string name = reinterpret_cast<const char*>(file);
            if (!best || name < best_file) {  // the same choice on every run
                best = f;
                best_file = name;
            }
        }
        if (best) best = FcPatternDuplicate(best);
        FcFontSetDestroy(set);
    }
    return best;
}

static FontChoice choice_from(FcPattern* font, bool bold) {
    FontChoice c;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return c;
    c.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) c.index = index;
    // A regular face asked for bold comes back marked "embolden" (and with
    // the asked weight): SDL_ttf then does the emboldening.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    c.synthetic_bold = bold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
    return c;
}

// The font file for a face. A face that is installed is used as it is; a
// missing one ("メイリオ", "HGS教科書体" on Linux) is replaced by an
// installed Japanese face of its kind: mincho for textbook and mincho faces,
// gothic for the rest.
static FontChoice find_font(const std::string& face, bool bold) {
    TextState& s = ts();
    if (!s.fontconfig_ready) s.fontconfig_ready = FcInit();
    if (!s.fontconfig_ready) return {};

    FontChoice choice;
    FcPattern* first = match_family(face.c_str(), bold);
    if (first && !face.empty() && is_family(first, face)) {
        choice = choice_from(first, bold);
        FcPatternDestroy(first);
        return choice;
    }
    if (serif_like(face)) {
        static const char* mincho_faces[] = {"IPAexMincho", "IPAMincho",   "Noto Serif CJK JP", "Source Han Serif JP",
                                             "TakaoMincho", "IPAPMincho", "serif"};
        for (const char* family : mincho_faces) {
            FcPattern* m = match_family(family, bold);
            bool good = m && covers_japanese(m) && any_family_serif_like(m);
            if (good) choice = choice_from(m, bold);
            if (m) FcPatternDestroy(m);
            if (good) break;
        }
        if (choice.file.empty()) {
            if (FcPattern* m = scan_japanese(true)) {
                choice = choice_from(m, bold);
                FcPatternDestroy(m);
            }
        }
    }
    if (choice.file.empty() && first && covers_japanese(first)) choice = choice_from(first, bold);
    if (choice.file.empty()) {
        FcPattern* m = match_family("sans-serif", bold);
        if (m && covers_japanese(m)) choice = choice_from(m, bold);
        if (m) FcPatternDestroy(m);
    }
    if (choice.file.empty()) {
        if (FcPattern* m = scan_japanese(false)) {
            choice = choice_from(m, bold);
            FcPatternDestroy(m);
        }
    }
    // No Japanese font at all: whatever fontconfig offers, so at least
    // Latin text shows.
    if (choice.file.empty() && first) choice = choice_from(first, bold);
    if (first) FcPatternDestroy(first);
    return choice;
}

static const FontChoice& font_for(const std::string& face, bool bold) {
    TextState& s = ts();
    auto key = std::make_pair(face, bold);
    auto it = s.faces.find(key);
    if (it == s.faces.end()) it = s.faces.emplace(key, find_font(face, bold)).first;
    return it->second;
}

// An open SDL_ttf font at a pixel size, with or without an outline.
static TTF_Font* open_font(const FontChoice& choice, int size, int outline) {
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

static int outline_for(int size) { return 1 + size / 40; }

static SDL_Color sdl_color(std::uint32_t c) {
    return SDL_Color{static_cast<Uint8>((c >> 16) & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>(c & 0xFF), 255};
}

// The text's picture: the outline in the edge colour with the letters on
// top. offset: how far the picture starts left of and above the text.
static SDL_Surface* rasterise(const std::string& text, const FontChoice& choice, int size, bool edge,
                              std::uint32_t color, std::uint32_t edge_color, int* offset) {
    *offset = 0;
    TTF_Font* body = open_font(choice, size, 0);
    if (!body) return nullptr;
    SDL_Surface* letters = TTF_RenderUTF8_Blended(body, text.c_str(), sdl_color(color));
    if (!letters || !edge) return letters;
    int outline = outline_for(size);
    TTF_Font* rim = open_font(choice, size, outline);
    SDL_Surface* back = rim ? TTF_RenderUTF8_Blended(rim, text.c_str(), sdl_color(edge_color)) : nullptr;
    if (!back) return letters;
    SDL_Rect at{outline, outline, letters->w, letters->h};
    SDL_SetSurfaceBlendMode(letters, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(letters, nullptr, back, &at);
    SDL_FreeSurface(letters);
    *offset = outline;
    return back;
}

void shutdown_text() {
    TextState& s = ts();
    for (auto& t : s.texts) SDL_DestroyTexture(t.texture);
    s.texts.clear();
    s.text_index.clear();
    for (auto& f : s.fonts) TTF_CloseFont(f.font);
    s.fonts.clear();
    s.faces.clear();
    if (s.fontconfig_ready) FcFini();
    s.fontconfig_ready = false;
    s.face = rules::START_FONT_FACE;
    s.type = rules::START_FONT_TYPE;
    s.size = rules::START_FONT_SIZE;
    s.thickness = rules::START_FONT_THICKNESS;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

void set_font_face(const char* face) { ts().face = face ? face : ""; }
void set_font_type(int type) { ts().type = type; }
void set_font_size(int size) { ts().size = rules::font_size(size); }
void set_font_thickness(int thickness) { ts().thickness = rules::font_thickness(thickness); }

void draw_text(int x, int y, const char* text, std::uint32_t color, std::uint32_t edge_color) {
    Video& v = video();
    TextState& s = ts();
    if (!v.initialised || !text || !*text) return;
    bool edge = s.type == FONT_ANTIALIASED_EDGE;
    bool bold = s.thickness >= 7;
    if (!edge) edge_color = 0;
    std::string key = s.face + '\x1f' + std::to_string(s.size) + '\x1f' + (bold ? 'b' : 'r') + (edge ? 'e' : 'n') +
                      '\x1f' + std::to_string(color) + '\x1f' + std::to_string(edge_color) + '\x1f' + text;

    auto found = s.text_index.find(key);
    if (found == s.text_index.end()) {
        const FontChoice& choice = font_for(s.face, bold);
        if (choice.file.empty()) {
            if (!s.warned_no_font) std::fprintf(stderr, "kit: no font found for \"%s\"\n", s.face.c_str());
            s.warned_no_font = true;
            return;
        }
        int offset = 0;
        SDL_Surface* surface = rasterise(text, choice, s.size, edge, color, edge_color, &offset);
        if (!surface) return;
        ++s.rasterised;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(v.renderer, surface);
        int w = surface->w, h = surface->h;
        SDL_FreeSurface(surface);
        if (!texture) return;
        s.texts.push_front({key, texture, w, h, offset});
        s.text_index[key] = s.texts.begin();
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
    apply_texture_state(t.texture, true);
    SDL_Rect dst{x - t.offset, y - t.offset, t.w, t.h};
    SDL_RenderCopy(v.renderer, t.texture, nullptr, &dst);
}

}  // namespace kit

namespace kit::sdl_test {
using namespace kit::sdl;

std::string font_file(const char* face, int thickness, int* index) {
    const FontChoice& c = font_for(face ? face : "", thickness >= 7);
    if (index) *index = c.index;
    return c.file;
}

bool font_has_glyph(const char* face, int thickness, char32_t ch) {
    TTF_Font* font = open_font(font_for(face ? face : "", thickness >= 7), 16, 0);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch));
}

long texts_rasterised() { return ts().rasterised; }
int text_cache_size() { return static_cast<int>(ts().texts.size()); }

}  // namespace kit::sdl_test
