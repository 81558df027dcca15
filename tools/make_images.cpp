// Build-time maker of the game's pictures: the title picture, the play-field
// background, the four round bullets, the ship/bar square and the thin line.
//
//   make_images <Resorce folder>
//
// Pictures are painted in floating point (straight RGBA, 0..1) and saved as
// PNG through SDL_image; the title lettering is rasterised with SDL_ttf from a
// Japanese font that fontconfig finds.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Paints each picture into an Image of floats, where light may pile up past 1 until save_png
// brings it into range as bytes. Painting works in layers, so the order of calls decides what
// covers or dims what. Text takes a longer way: find_japanese_font picks a file, text_mask turns a
// string into a coverage Mask, padded and blur prepare the large lettering, and stamp hands each
// covered pixel to a lambda that paints it. Fixed seeds make stars and grain repeat from run to
// run. main runs the makers in turn and stops at the first that fails.
constexpr float PI = 3.14159265f;

struct Color {
    float r, g, b;
};

// t is not clamped: 0 gives a, 1 gives b, and values outside run on past them, so callers keep it
// in range.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k}; }

float smoothstep(float e0, float e1, float x) {
    // Bends the 0..1 ramp so that its slope is 0 at both ends and no seam shows. The edges must
    // differ, since their distance is the divisor. Halfway, t = 0.5 gives 0.25 * 2 = 0.5.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Deterministic random numbers for stars and texture.
struct Rng {
    // Must not be 0, which next() would map to 0 for good. An extra draw anywhere moves the stars
    // or grain that follow it.
    std::uint32_t state;
    explicit Rng(std::uint32_t seed) : state(seed) {}
    float next() {  // 0..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly, so the result stays below 1; all 32 bits could
        // round up to 1.0.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

struct Image {
    int w, h;
    std::vector<float> px;  // r, g, b, a per pixel, straight alpha
    Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 0.0f) {}
    // There is no bounds check here, nor in set and darken, which are called from loops over the
    // picture. over and add check for themselves because stars, waves and lettering may reach past
    // the edges.
    float* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
    void set(int x, int y, Color c, float a = 1.0f) {
        float* p = at(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    // Paints c over the opaque picture with coverage a.
    void over(int x, int y, Color c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
        a = std::min(a, 1.0f);
        float* p = at(x, y);
        // Moves each channel the fraction a of the way towards c and leaves alpha alone, so it
        // suits only pixels that are already opaque.
        p[0] += (c.r - p[0]) * a;
        p[1] += (c.g - p[1]) * a;
        p[2] += (c.b - p[2]) * a;
    }
    // Adds light.
    void add(int x, int y, Color c, float k) {
        if (x < 0 || y < 0 || x >= w || y >= h || k <= 0.0f) return;
        float* p = at(x, y);
        // Sums may pass 1 where lights overlap. They are kept as they are, so a later darken works
        // from the full amount.
        p[0] += c.r * k;
        p[1] += c.g * k;
        p[2] += c.b * k;
    }
    void darken(int x, int y, float k) {
        float* p = at(x, y);
        p[0] *= k, p[1] *= k, p[2] *= k;
    }
};

// One-channel coverage map.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    float get(int x, int y) const {
        // Outside counts as empty, which lets sample, blur and stamp read past the edge.
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return v[static_cast<std::size_t>(y) * w + x];
    }
    float sample(float x, float y) const {  // bilinear
        // floor and not a plain cast, which would turn -0.3 into 0. Here it gives x0 = -1 and fx =
        // 0.7, so coverage eases in over the left border.
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        return (get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx) * (1 - fy) +
               (get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// Three box blurs, close to a Gaussian of the given radius.
Mask blur(const Mask& in, int radius) {
    // Each pass averages along the rows into tmp and then along the columns back into m. That
    // takes two runs of 2 * radius + 1 samples per pixel instead of a whole square of them.
    Mask m = in;
    std::vector<float> tmp(m.v.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += m.get(x + k, y);
                // The divisor is the full window even where part of it lies outside, so coverage
                // thins out at the border. Three passes can spread it by 3 * radius, 36 pixels for
                // the title glow, which is why the lettering gets an empty margin first.
                tmp[static_cast<std::size_t>(y) * m.w + x] = s / (2 * radius + 1);
            }
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < m.h) s += tmp[static_cast<std::size_t>(yy) * m.w + x];
                }
                m.v[static_cast<std::size_t>(y) * m.w + x] = s / (2 * radius + 1);
            }
    }
    return m;
}

bool save_png(const Image& img, const std::string& path) {
    // RGBA32 puts the bytes in the order r, g, b, a in memory on either endianness, matching the
    // channel order of px.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < img.h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < img.w; ++x)
            for (int c = 0; c < 4; ++c) {
                const float v = img.px[(static_cast<std::size_t>(y) * img.w + x) * 4 + c];
                // Clamping first keeps added light from wrapping round in the byte: 1.4 becomes
                // 255, and 0.5 becomes lround(127.5) = 128.
                row[x * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "make_images: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// ------------------------------------------------------------------- fonts

// A font file for a family that has the title's katakana, or "".
std::string find_japanese_font() {
    const char* families[] = {"IPAexGothic", "Noto Sans CJK JP", "sans-serif"};
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    for (const char* family : families) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        FcLangSetDestroy(langs);
        // FcFontMatch expects a pattern that has been through both substitutions, which add the
        // configured aliases and defaults.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            FcCharSet* chars = nullptr;
            // Fontconfig answers with its nearest font even if the family is not installed, so a
            // match alone proves little. Two of the title's letters, U+30BD and U+30D9, are
            // therefore looked up in the character set.
            const bool has_kana = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                                  FcCharSetHasChar(chars, 0x30BD) && FcCharSetHasChar(chars, 0x30D9);
            // The string belongs to match, so it is copied into found before match is destroyed.
            if (has_kana && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        if (!found.empty()) break;
    }
    FcConfigDestroy(config);
    return found;
}

// The coverage of a text in the given font; outline > 0 fattens the strokes.
Mask text_mask(const std::string& font_path, int size, const char* text, int outline, bool bold) {
    // Returned with w and h still 0 when opening, rendering or converting fails; stamp paints
    // nothing for such a mask.
    Mask m;
    TTF_Font* font = TTF_OpenFont(font_path.c_str(), size);
    if (!font) return m;
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!raw) return m;
    // After the conversion alpha is byte 3 of each pixel. The text is white throughout, so alpha
    // alone carries the smoothed coverage.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return m;
    m.w = s->w;
    m.h = s->h;
    m.v.resize(static_cast<std::size_t>(m.w) * m.h);
    for (int y = 0; y < m.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < m.w; ++x) m.v[static_cast<std::size_t>(y) * m.w + x] = row[x * 4 + 3] / 255.0f;
    }
    SDL_FreeSurface(s);
    return m;
}

// Places a mask so that its centre lands at (cx, cy), its top leaning right
// by `lean` pixels per pixel of height, and calls paint(x, y, coverage).
template <typename Paint>
void stamp(const Mask& m, int cx, int cy, float lean, Paint paint) {
    const int left = cx - m.w / 2, top = cy - m.h / 2;
    const float half_h = m.h / 2.0f;
    // Leaning moves the top and bottom rows by |lean| * half_h, so the scan is widened by that
    // much. A mask 200 high with lean 0.16 needs 16 columns a side, plus 2 for rounding and the
    // bilinear edge.
    const int extra = static_cast<int>(std::abs(lean) * half_h) + 2;
    for (int y = 0; y < m.h; ++y)
        for (int x = -extra; x < m.w + extra; ++x) {
            // Works backwards from the target pixel: above the middle y - half_h is negative, so
            // it reads further left and the row appears shifted right. Going from target to source
            // leaves no holes.
            const float c = m.sample(x + lean * (y - half_h), static_cast<float>(y));
            // The coordinates may lie outside the picture, so paint has to check them, as
            // Image::over and Image::add do.
            if (c > 0.0f) paint(left + x, top + y, c);
        }
}

// margin must not be negative. The content keeps its centre, so stamp puts it in the same place as
// without the border.
Mask padded(const Mask& m, int margin) {
    Mask out;
    out.w = m.w + 2 * margin;
    out.h = m.h + 2 * margin;
    out.v.assign(static_cast<std::size_t>(out.w) * out.h, 0.0f);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.v[static_cast<std::size_t>(y + margin) * out.w + x + margin] = m.get(x, y);
    return out;
}

// ---------------------------------------------------------------- pictures

// The calm panel under the title where the menu texts go (x 135..505,
// y 364..474, rounded, with a wide soft edge): 1 inside, 0 well outside.
float menu_panel(int x, int y) {
    // Distance to an inner box, x 155..485 and y 384..454, and zero inside it; that is what rounds
    // the corners. At x = 513, y = 420 the distance is 28, halfway between 8 and 48, and the
    // result is 0.5. Stars, waves and the darkening all use this shape, so a change here moves
    // them together.
    const float dx = std::max({155.0f - x, x - 485.0f, 0.0f});
    const float dy = std::max({384.0f - y, y - 454.0f, 0.0f});
    return 1.0f - smoothstep(8.0f, 48.0f, std::sqrt(dx * dx + dy * dy));
}

// Glowing wave line: for every column, light falls off with the distance to
// the curve.
template <typename Curve>
void wave_line(Image& img, Curve curve, Color c, float width, float strength) {
    for (int x = 0; x < img.w; ++x) {
        const float yc = curve(static_cast<float>(x));
        // Dividing by norm turns the vertical distance into roughly the shortest one to the curve.
        // Without it the line would look thinner where it is steep; the loop's range grows by the
        // same factor.
        const float slope = curve(x + 0.5f) - curve(x - 0.5f);
        const float norm = std::sqrt(1.0f + slope * slope);
        for (int y = static_cast<int>(yc - 6 * width * norm); y <= static_cast<int>(yc + 6 * width * norm); ++y) {
            const float d = (y - yc) / norm;
            // A narrow core plus a halo four times as wide at a quarter of the strength. At the
            // loop's limit of 6 widths the halo is down to 0.25 * exp(-36 / 16) = 0.026, so the
            // cut hardly shows.
            const float k = std::exp(-(d * d) / (width * width)) + 0.25f * std::exp(-(d * d) / (16 * width * width));
            img.add(x, y, c, strength * k * (1.0f - 0.85f * menu_panel(x, y)));
        }
    }
}

void star(Image& img, float sx, float sy, float radius, Color c, float bright) {
    for (int y = static_cast<int>(sy - 4 * radius) - 1; y <= static_cast<int>(sy + 4 * radius) + 1; ++y)
        for (int x = static_cast<int>(sx - 4 * radius) - 1; x <= static_cast<int>(sx + 4 * radius) + 1; ++x) {
            // The half pixel measures from the pixel's centre, so a star can sit between pixels.
            const float d = std::hypot(x + 0.5f - sx, y + 0.5f - sy);
            float k = std::exp(-d * d / (radius * radius)) + 0.15f * std::exp(-d / (2.5f * radius));
            // A faint cross on the brightest stars.
            if (radius > 1.2f) {
                const float ax = std::abs(x + 0.5f - sx), ay = std::abs(y + 0.5f - sy);
                k += 0.35f * (std::exp(-ay * ay) * std::exp(-ax / (3 * radius)) + std::exp(-ax * ax) * std::exp(-ay / (3 * radius)));
            }
            img.add(x, y, c, bright * k);
        }
}

bool make_title(const std::string& dir, const std::string& font) {
    Image img(640, 480);
    const Color top{0.03f, 0.02f, 0.12f}, middle{0.10f, 0.04f, 0.22f}, bottom{0.02f, 0.01f, 0.06f};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float t = y / 479.0f;
            Color c = t < 0.45f ? mix(top, middle, t / 0.45f) : mix(middle, bottom, (t - 0.45f) / 0.55f);
            // Two soft nebulae behind the title.
            const float n1 = std::exp(-(std::pow((x - 330.0f) / 230.0f, 2.0f) + std::pow((y - 175.0f) / 120.0f, 2.0f)));
            const float n2 = std::exp(-(std::pow((x - 140.0f) / 160.0f, 2.0f) + std::pow((y - 80.0f) / 110.0f, 2.0f)));
            const float n3 = std::exp(-(std::pow((x - 540.0f) / 150.0f, 2.0f) + std::pow((y - 280.0f) / 120.0f, 2.0f)));
            c.r += 0.20f * n1 + 0.02f * n2 + 0.12f * n3;
            c.g += 0.04f * n1 + 0.10f * n2 + 0.02f * n3;
            c.b += 0.26f * n1 + 0.20f * n2 + 0.16f * n3;
            img.set(x, y, c);
        }

    // Stars, fewer and fainter over the menu panel.
    Rng rng(0x50AABE11u);
    for (int i = 0; i < 320; ++i) {
        const float x = rng.next() * 640, y = rng.next() * 480;
        const float size = rng.next();
        const float hue = rng.next();
        const Color c = hue < 0.5f ? Color{0.8f, 0.9f, 1.0f} : hue < 0.8f ? Color{1.0f, 0.85f, 0.95f} : Color{0.7f, 1.0f, 1.0f};
        // size is spread evenly over 0..1, so about 3 % of the stars come out large, with a cross,
        // 17 % medium and 80 % small.
        const float radius = size > 0.97f ? 1.6f : size > 0.8f ? 1.0f : 0.6f;
        const float bright = (0.25f + 0.75f * rng.next()) * (1.0f - 0.9f * menu_panel(static_cast<int>(x), static_cast<int>(y)));
        star(img, x, y, radius, c, bright * (radius > 1.2f ? 0.9f : 0.6f));
    }

    // Sound waves sweeping through the picture under the title.
    struct Wave {
        // y is the rest height; env_centre and env_width shape a bell curve that flattens the wave
        // towards the sides. The second sine in curve varies the swing between half and full, so
        // the line stays within amp of y.
        float y, amp, freq, phase, env_centre, env_width;
        Color c;
        float width, strength;
    };
    const Wave waves[] = {
        {268, 34, 0.021f, 0.3f, 320, 230, {0.3f, 0.85f, 1.0f}, 1.3f, 0.55f},
        {272, 24, 0.034f, 1.9f, 300, 200, {1.0f, 0.35f, 0.85f}, 1.1f, 0.45f},
        {276, 16, 0.052f, 4.0f, 350, 170, {0.6f, 0.5f, 1.0f}, 0.9f, 0.40f},
        {270, 46, 0.012f, 2.6f, 320, 260, {0.2f, 0.5f, 1.0f}, 2.2f, 0.22f},
    };
    for (const Wave& w : waves) {
        auto curve = [&](float x) {
            const float env = std::exp(-std::pow((x - w.env_centre) / w.env_width, 2.0f));
            return w.y + w.amp * env * std::sin(w.freq * x + w.phase) * (0.75f + 0.25f * std::sin(0.006f * x + w.phase));
        };
        wave_line(img, curve, w.c, w.width, w.strength);
    }

    // Spectrum bars at the foot of both sides, away from the menu.
    for (int bar = 0; bar < 26; ++bar) {
        const bool left = bar < 13;
        // Counts inwards from the outer edge on both sides: bar 0 starts at x = 8 on the left and
        // at 632 - 10 = 622 on the right.
        const int i = left ? bar : bar - 13;
        const int x0 = left ? 8 + i * 10 : 632 - (i + 1) * 10;
        // The level lies between 0.25 and 1, so heights run from 48 to at most 138 and the colour
        // mix below stays under 1. The damping tends to make the inner bars lower.
        const float level = 0.25f + 0.75f * std::abs(std::sin(1.7f * i + (left ? 0.4f : 2.1f))) * std::exp(-i * 0.07f);
        const int height = static_cast<int>(18 + 120 * level);
        for (int y = 480 - height; y < 476; ++y)
            for (int x = x0; x < x0 + 7; ++x) {
                const float t = (476.0f - y) / 140.0f;
                const Color c = mix({0.2f, 0.8f, 1.0f}, {1.0f, 0.3f, 0.8f}, t);
                const bool segment = (476 - y) % 5 != 0;
                img.add(x, y, c, segment ? 0.22f * (1.0f - 0.5f * t) : 0.04f);
            }
    }

    // Darken the menu panel so the grey and white menu texts read well.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Comes after stars, waves and bars so that it dims them too, down to 40 % inside the
            // panel, and before the rule and the lettering, which keep their full brightness.
            const float k = menu_panel(x, y);
            if (k > 0.0f) img.darken(x, y, 1.0f - 0.6f * k);
        }
    // A fine line over the panel, like a rule under the title.
    for (int x = 170; x < 470; ++x) {
        const float fade = std::sin(PI * (x - 170) / 300.0f);
        img.add(x, 352, {0.5f, 0.7f, 1.0f}, 0.35f * fade * fade);
        img.add(x, 353, {0.5f, 0.7f, 1.0f}, 0.12f * fade * fade);
    }

    // The name: glow, dark rim, then the letters in a cyan-to-pink gradient.
    const int margin = 30;
    const Mask fill = padded(text_mask(font, 118, "ソナベル", 0, true), margin);
    // The outline already adds 4 pixels on each side, hence margin - 4. Both masks end up the same
    // size, and stamped at one centre the letters sit inside their rim.
    const Mask fat = padded(text_mask(font, 118, "ソナベル", 4, true), margin - 4);
    if (fill.w == 0 || fat.w == 0) {
        std::fprintf(stderr, "make_images: cannot render the title text with %s\n", font.c_str());
        return false;
    }
    const Mask glow = blur(fat, 12);
    const int cx = 320, cy = 168;
    const float lean = 0.16f;
    // From back to front: glow, offset shadow, rim, letters. Each covers part of the one before,
    // so the order matters, and the shared lean keeps them in line.
    stamp(glow, cx, cy, lean, [&](int x, int y, float c) { img.add(x, y, {0.85f, 0.25f, 1.0f}, 1.4f * c); });
    const Mask shadow = blur(fat, 2);
    stamp(shadow, cx + 4, cy + 5, lean, [&](int x, int y, float c) { img.over(x, y, {0.01f, 0.0f, 0.05f}, 0.9f * c); });
    stamp(fat, cx, cy, lean, [&](int x, int y, float c) { img.over(x, y, {0.05f, 0.02f, 0.15f}, c); });
    // Takes the empty margin off again so that the gradient spans the rendered text only.
    const int title_top = cy - fill.h / 2 + margin, title_bottom = cy + fill.h / 2 - margin;
    stamp(fill, cx, cy, lean, [&](int x, int y, float c) {
        const float t = std::clamp((y - title_top) / static_cast<float>(title_bottom - title_top), 0.0f, 1.0f);
        Color col = t < 0.5f ? mix({0.85f, 1.0f, 1.0f}, {0.35f, 0.85f, 1.0f}, t / 0.5f)
                             : mix({0.35f, 0.85f, 1.0f}, {1.0f, 0.45f, 0.85f}, (t - 0.5f) / 0.5f);
        // A gloss band across the upper half.
        if (t > 0.18f && t < 0.26f) col = mix(col, {1, 1, 1}, 0.5f);
        img.over(x, y, col, c);
    });

    // The Latin name, spaced out, under the wave.
    const Mask latin = text_mask(font, 18, "S  O  N  A  B  E  L", 0, false);
    stamp(latin, 320, 318, 0.0f, [&](int x, int y, float c) { img.over(x, y, {0.75f, 0.85f, 1.0f}, 0.85f * c); });

    const Mask version = text_mask(font, 14, "ver1.3", 0, false);
    stamp(version, 604, 16, 0.0f, [&](int x, int y, float c) { img.over(x, y, {0.6f, 0.65f, 0.8f}, c); });

    return save_png(img, dir + "/TOP.png");
}

bool make_field(const std::string& dir) {
    Image img(640, 480);
    Rng rng(0xB61u);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float t = y / 479.0f;
            Color c = mix({0.020f, 0.027f, 0.070f}, {0.035f, 0.030f, 0.095f}, t);
            // Rings of sound spreading from where the bullets come in.
            const float d = std::hypot(x - 500.0f, y - 300.0f);
            // The 12th power narrows the cosine to thin crests, one every 2 * pi / 0.105, or about
            // 60 pixels, and they weaken with distance.
            const float ring = std::pow(0.5f + 0.5f * std::cos(d * 0.105f), 12.0f) * std::exp(-d / 420.0f);
            c = mix(c, {0.10f, 0.16f, 0.32f}, 0.45f * ring);
            // A fine grid.
            const bool grid = x % 32 == 0 || y % 32 == 0;
            if (grid) c = mix(c, {0.12f, 0.16f, 0.30f}, 0.22f);
            // Corner shade.
            const float vx = (x - 320.0f) / 320.0f, vy = (y - 240.0f) / 240.0f;
            // In a corner the two squares add up to about 2, which gives the full shade and leaves
            // 65 % of the light; in the middle of a side about 82 % remains.
            c = scale(c, 1.0f - 0.35f * std::min(1.0f, 0.5f * (vx * vx + vy * vy)));
            // A little grain.
            const float grain = (rng.next() - 0.5f) * 0.012f;
            // One value of at most 0.006, about 1.5 steps of 255, goes to all three channels. It
            // shifts brightness rather than hue and breaks up banding in the dark gradient.
            c = {c.r + grain, c.g + grain, c.b + grain};
            img.set(x, y, c);
        }
    // Far-away stars, dim enough not to be taken for bullets.
    for (int i = 0; i < 140; ++i) {
        // These draws follow one grain draw per pixel, so a change to the grain or the picture
        // size moves the stars.
        const float x = rng.next() * 640, y = rng.next() * 480;
        star(img, x, y, 0.6f, {0.7f, 0.8f, 1.0f}, 0.06f + 0.12f * rng.next());
    }
    // A faint level meter silhouette along the bottom.
    for (int bar = 0; bar < 64; ++bar) {
        // 64 bars of 10 columns fill the 640 exactly, with a gap column on each side of a bar. The
        // light grows from 0 at a bar's top to nearly 0.10 at its foot.
        const float level = 0.3f + 0.7f * std::abs(std::sin(bar * 0.37f) * std::cos(bar * 0.11f + 0.6f));
        const int height = static_cast<int>(14 + 60 * level);
        for (int y = 480 - height; y < 480; ++y)
            for (int x = bar * 10 + 1; x < bar * 10 + 9; ++x) img.add(x, y, {0.15f, 0.25f, 0.5f}, 0.10f * (y - (480.0f - height)) / height);
    }
    return save_png(img, dir + "/BGI.png");
}

// A round glowing bullet: white-hot core, coloured body, glow to nothing.
bool make_bullet(const std::string& path, Color body) {
    const int size = 64;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 0 in the centre and 1 at the middle of each side; the corners lie beyond 1 and stay
            // clear.
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            const float core = 1.0f - smoothstep(0.18f, 0.42f, d);
            const float rim = std::exp(-std::pow((d - 0.62f) / 0.06f, 2.0f));
            Color c = mix(body, {1.0f, 1.0f, 1.0f}, core);
            c = mix(c, mix(body, {1, 1, 1}, 0.45f), 0.6f * rim);
            float a = 1.0f;
            // Solid up to 0.68, then a falling glow. The Gaussian alone would still leave about 1
            // % at the rim and show a cut edge, so the smoothstep takes it to 0.
            if (d > 0.68f) a = std::exp(-std::pow((d - 0.68f) / 0.15f, 2.0f)) * (1.0f - smoothstep(0.9f, 1.0f, d));
            if (d >= 1.0f) a = 0.0f;
            // Clear pixels keep the body colour as well, so smoothing a scaled picture does not
            // pull in a dark fringe.
            img.set(x, y, c, a);
        }
    return save_png(img, path);
}

// The ship and the bar: a bright square, filled to its edges.
bool make_square(const std::string& path) {
    const int size = 16;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixels to the nearest side: 0 on the outermost ring, which is cyan and slightly
            // translucent, and pure white from 4 inwards.
            const float edge = static_cast<float>(std::min({x, y, size - 1 - x, size - 1 - y}));
            const Color c = mix({0.45f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f}, smoothstep(0.0f, 4.0f, edge));
            img.set(x, y, c, edge < 1.0f ? 0.9f : 1.0f);
        }
    return save_png(img, path);
}

// The intro's thin line: a white centre fading to cyan at the sides.
bool make_line(const std::string& path) {
    const int w = 64, h = 8;
    Image img(w, h);
    const float rows[h] = {0.12f, 0.4f, 0.85f, 1.0f, 1.0f, 0.85f, 0.4f, 0.12f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the outer four columns at each end fade. At x = 0 this is 0.5 / 4 = 0.125, so
            // the row keeps 0.4 + 0.075 = 0.475 of its opacity.
            const float end = std::min(1.0f, std::min(x + 0.5f, w - x - 0.5f) / 4.0f);
            const Color c = mix({0.35f, 0.85f, 1.0f}, {1.0f, 1.0f, 1.0f}, rows[y] >= 1.0f ? 1.0f : rows[y] * 0.6f);
            img.set(x, y, c, rows[y] * (0.4f + 0.6f * end));
        }
    return save_png(img, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <Resorce folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string font = find_japanese_font();
    if (font.empty()) {
        std::fprintf(stderr, "make_images: no Japanese font found through fontconfig "
                             "(install fonts-ipaexfont-gothic or fonts-noto-cjk)\n");
        return 1;
    }
    // Has to come before make_title, where text_mask opens fonts.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_images: TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    // The chain stops at the first failure. Pictures already written stay in the folder, and exit
    // code 1 reports the failure to the caller.
    bool ok = make_title(dir, font) && make_field(dir) &&
              make_bullet(dir + "/Bullet_RED.png", {1.0f, 0.18f, 0.22f}) &&
              make_bullet(dir + "/Bullet_BLUE.png", {0.22f, 0.5f, 1.0f}) &&
              make_bullet(dir + "/Bullet_GREEN.png", {0.25f, 1.0f, 0.4f}) &&
              make_bullet(dir + "/Bullet_VIOLET.png", {0.72f, 0.3f, 1.0f}) &&
              make_square(dir + "/Bullet.png") && make_line(dir + "/Bullet2.png");
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
