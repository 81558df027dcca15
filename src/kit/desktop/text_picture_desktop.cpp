// The picture of a text drawn by the kit with SDL_ttf on the desktops
// (kit/platform.h). A text the game's face draws
// whole, from left to right, is one SDL_ttf picture as it always was; any
// other text is cut into runs (text_runs.h), each run drawn in its own face
// with its direction and script set for HarfBuzz, and the runs set side by
// side on the game face's baseline: every outline first, then every run's
// letters, so that no run's outline covers its neighbour's letters.
#include "kit/desktop/font_fallback.h"
#include "kit/desktop/text_runs.h"
#include "kit/platform.h"
#include "kit/sdl/text_state.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace kit::sdl {

namespace {

bool same_face(const FontChoice& a, const FontChoice& b) {
    return a.file == b.file && a.index == b.index && a.synthetic_bold == b.synthetic_bold;
}

// The system's faces for a character, asked once per character, kind of
// face, weight and wish for emoji.
const std::vector<FontChoice>& system_faces(std::uint32_t c, const std::string& face, bool bold, bool emoji) {
    static std::map<std::tuple<std::uint32_t, bool, bool, bool>, std::vector<FontChoice>> asked;
    const auto key = std::make_tuple(c, serif_like(face), bold, emoji);
    auto it = asked.find(key);
    if (it == asked.end()) it = asked.emplace(key, faces_for_character(c, face, bold, emoji)).first;
    return it->second;
}

// A face of fixed picture sizes (a colour emoji face of bitmaps): its
// height stays the same whatever size it is opened at.
bool is_picture_face(const FontChoice& choice, int size) {
    static std::map<std::pair<std::string, int>, bool> known;
    const auto key = std::make_pair(choice.file, choice.index);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    TTF_Font* small = open_font(choice, size, 0);
    const int small_height = small ? TTF_FontHeight(small) : 0;
    TTF_Font* large = open_font(choice, size * 2 + 8, 0);
    const bool fixed = small && large && TTF_FontHeight(large) == small_height;
    known.emplace(key, fixed);
    return fixed;
}

// Scripts a Japanese face draws at full width by their own design.
bool full_width_by_design(hb_script_t s) {
    return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA || s == HB_SCRIPT_HANGUL ||
           s == HB_SCRIPT_BOPOMOFO || s == HB_SCRIPT_YI || s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED ||
           s == HB_SCRIPT_UNKNOWN;
}

GameFaceDraws game_face_draws(const FontChoice& game, int size, std::uint32_t c) {
    TTF_Font* font = open_font(game, size, 0);
    if (!font || !TTF_GlyphIsProvided32(font, c)) return GameFaceDraws::no;
    if (full_width_by_design(hb_unicode_script(hb_unicode_funcs_get_default(), c))) return GameFaceDraws::yes;
    int minx, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0 && advance * 10 >= size * 9)
        return GameFaceDraws::in_a_pinch;
    return GameFaceDraws::yes;
}

// The surface as 32-bit ARGB, for the picture's own blending.
SDL_Surface* argb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

std::uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

SDL_Surface* blank(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->h) * s->pitch);
    return s;
}

// SRC laid over DST at (x, y), both ARGB with straight alpha.
void lay_over(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const std::uint32_t* s = row(src, sy);
        std::uint32_t* d = row(dst, dy);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const std::uint32_t sp = s[sx], dp = d[dx];
            const std::uint32_t sa = sp >> 24, da = dp >> 24;
            if (sa == 0) continue;
            const std::uint32_t keep = da * (255 - sa);  // of 255 * 255
            const std::uint32_t out = sa * 255 + keep;
            std::uint32_t px = ((out + 127) / 255) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                px |= ((sc * sa * 255 + dc * keep + out / 2) / out) << shift;
            }
            d[dx] = px;
        }
    }
}

// A picture made smaller (or larger) to W x H, each new pixel the average of
// the old ones it covers, weighed by their alpha.
SDL_Surface* resized(SDL_Surface* src, int w, int h) {
    SDL_Surface* out = blank(w, h);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        const int y0 = y * src->h / out->h, y1 = std::max(y0 + 1, (y + 1) * src->h / out->h);
        std::uint32_t* d = row(out, y);
        for (int x = 0; x < out->w; ++x) {
            const int x0 = x * src->w / out->w, x1 = std::max(x0 + 1, (x + 1) * src->w / out->w);
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1 && sy < src->h; ++sy) {
                const std::uint32_t* s = row(src, sy);
                for (int sx = x0; sx < x1 && sx < src->w; ++sx, ++n) {
                    const std::uint32_t p = s[sx], pa = p >> 24;
                    a += pa, r += ((p >> 16) & 0xFF) * pa, g += ((p >> 8) & 0xFF) * pa, b += (p & 0xFF) * pa;
                }
            }
            if (a == 0 || n == 0) continue;
            d[x] = static_cast<std::uint32_t>((a / n) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a));
        }
    }
    return out;
}

// The outline of a picture: its shape grown by RADIUS pixels, in COLOR.
SDL_Surface* grown_outline(SDL_Surface* src, int radius, std::uint32_t color) {
    SDL_Surface* out = blank(src->w + 2 * radius, src->h + 2 * radius);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        std::uint32_t* d = row(out, y);
        for (int x = 0; x < out->w; ++x) {
            std::uint32_t a = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (dx * dx + dy * dy > radius * radius + radius) continue;
                    const int sx = x - radius + dx, sy = y - radius + dy;
                    if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) continue;
                    a = std::max(a, row(src, sy)[sx] >> 24);
                }
            if (a) d[x] = a << 24 | (color & 0xFFFFFF);
        }
    }
    return out;
}

// One run's letters and outline, and where its baseline lies in the letters.
struct Piece {
    SDL_Surface* letters = nullptr;
    SDL_Surface* outline = nullptr;
    int ascent = 0;
};

// The runs' pictures, freed however the picture's making ends (a failed
// allocation included).
struct Pieces {
    std::vector<Piece> list;
    Pieces() = default;
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    ~Pieces() {
        for (Piece& p : list) {
            SDL_FreeSurface(p.letters);
            SDL_FreeSurface(p.outline);
        }
    }
};

// A run shaped in its own direction and script; the font is set back to
// the plain left-to-right it has for every other text.
SDL_Surface* shaped(TTF_Font* font, const TextRun& run, std::uint32_t color) {
    TTF_SetFontDirection(font, run.right_to_left ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script.c_str());
    SDL_Surface* s = argb(TTF_RenderUTF8_Blended(font, run.text.c_str(), sdl_color(color)));
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, "Zzzz");
    return s;
}

Piece outline_face_piece(const TextRun& run, const FontChoice& choice, const TextLook& look) {
    Piece p;
    TTF_Font* body = open_font(choice, look.size, 0);
    if (!body) return p;
    p.ascent = TTF_FontAscent(body);
    p.letters = shaped(body, run, look.color);
    if (!p.letters || !look.edge) return p;
    if (TTF_Font* rim = open_font(choice, look.size, outline_for(look.size))) p.outline = shaped(rim, run, look.edge_color);
    return p;
}

// A run of a picture face, drawn at its picture size and brought to the
// text's: each character as wide as a full-width one.
Piece picture_face_piece(const TextRun& run, const FontChoice& choice, const TextLook& look) {
    Piece p;
    const std::vector<std::uint32_t> chars = code_points(run.text);
    TTF_Font* font = open_font(choice, look.size, 0);
    if (!font) return p;
    SDL_Surface* big = shaped(font, run, look.color);
    if (!big) return p;
    int minx, maxx, miny, maxy, advance = 0;
    if (chars.empty() || TTF_GlyphMetrics32(font, chars[0], &minx, &maxx, &miny, &maxy, &advance) != 0 || advance <= 0)
        advance = TTF_FontHeight(font);
    const double scale = static_cast<double>(look.size) / std::max(advance, 1);
    p.letters = resized(big, std::max(1, static_cast<int>(std::lround(big->w * scale))),
                        std::max(1, static_cast<int>(std::lround(big->h * scale))));
    p.ascent = static_cast<int>(std::lround(TTF_FontAscent(font) * scale));
    SDL_FreeSurface(big);
    if (p.letters && look.edge) p.outline = grown_outline(p.letters, outline_for(look.size), look.edge_color);
    return p;
}

}  // namespace

SDL_Surface* text_picture(const TextLook& look, const std::string& text, int* offset, int* missing) {
    *offset = 0;
    *missing = 0;
    const FontChoice& game_face = font_for(look.face, look.bold);
    if (game_face.file.empty()) {
        TextState& s = ts();
        if (!s.warned_no_font) std::fprintf(stderr, "kit: no font found for \"%s\"\n", look.face.c_str());
        s.warned_no_font = true;
        return nullptr;
    }
    std::vector<FontChoice> faces{game_face};
    RunFaces asks;
    asks.game_face_draws = [&](std::uint32_t c) { return game_face_draws(game_face, look.size, c); };
    asks.face_has = [&](int f, std::uint32_t c) {
        TTF_Font* font = open_font(faces[static_cast<std::size_t>(f)], look.size, 0);
        return font && TTF_GlyphIsProvided32(font, c);
    };
    asks.other_face_for = [&](std::uint32_t c, bool emoji) {
        for (const FontChoice& candidate : system_faces(c, look.face, look.bold, emoji)) {
            if (same_face(candidate, game_face)) continue;
            TTF_Font* font = open_font(candidate, look.size, 0);
            if (!font || !TTF_GlyphIsProvided32(font, c)) continue;
            for (std::size_t f = 1; f < faces.size(); ++f)
                if (same_face(faces[f], candidate)) return static_cast<int>(f);
            faces.push_back(candidate);
            return static_cast<int>(faces.size() - 1);
        }
        return -1;
    };
    const TextRuns split = split_into_runs(text, asks);
    *missing = split.missing;
    if (split.runs.size() == 1 && split.runs[0].face == 0 && !split.runs[0].right_to_left)
        return one_face_picture(text, game_face, look, offset);

    Pieces all;
    std::vector<Piece>& pieces = all.list;
    pieces.reserve(split.runs.size());
    for (const TextRun& run : split.runs) {
        const FontChoice& choice = faces[static_cast<std::size_t>(run.face)];
        Piece p = run.face > 0 && is_picture_face(choice, look.size) ? picture_face_piece(run, choice, look)
                                                                     : outline_face_piece(run, choice, look);
        if (p.letters) {
            pieces.push_back(p);  // room reserved: no allocation
            continue;
        }
        // A face that has the characters yet cannot draw them (a picture
        // face whose pictures this FreeType cannot read): they are missing.
        for (std::uint32_t c : code_points(run.text))
            if (c >= 0x20 && !default_ignorable(c)) ++*missing;
    }
    TTF_Font* game = open_font(game_face, look.size, 0);
    if (!game || pieces.empty()) return nullptr;
    // The game face's baseline stays where a text of that face alone has
    // it; a run that reaches higher widens the picture on the left as much
    // as on the top, since the offset moves the picture both ways.
    const int game_ascent = TTF_FontAscent(game);
    int top = game_ascent, below = TTF_FontHeight(game) - game_ascent, width = 0;
    for (const Piece& p : pieces) {
        top = std::max(top, p.ascent);
        below = std::max(below, p.letters->h - p.ascent);
        width += p.letters->w;
    }
    const int rim = look.edge ? outline_for(look.size) : 0;
    const int raise = top - game_ascent;
    SDL_Surface* picture = blank(raise + width + 2 * rim, top + below + 2 * rim);
    if (!picture) return nullptr;
    int x = raise;
    for (const Piece& p : pieces) {
        if (p.outline) lay_over(p.outline, picture, x, top - p.ascent);
        x += p.letters->w;
    }
    x = raise;
    for (const Piece& p : pieces) {
        lay_over(p.letters, picture, x + rim, top - p.ascent + rim);
        x += p.letters->w;
    }
    *offset = rim + raise;
    return picture;
}

}  // namespace kit::sdl
