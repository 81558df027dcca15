// The font lookup of the Linux build: fontconfig, Japanese preferred.
#include "kit/linux/linux.h"
#include "kit/platform.h"
#include "kit/sdl/text_state.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <exception>
#include <string>
#include <vector>

namespace kit::sdl {

static bool fontconfig_ready = false;
// A lookup that a failed allocation cut short has left patterns unreleased:
// fontconfig's end would abort the game on them, so it is then left to the
// end of the process.
static bool lookup_cut_short = false;

static const FcChar8* fc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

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

// On Linux "メイリオ" and "HGS教科書体" are usually missing and replaced by
// installed Japanese faces.
bool start_fontconfig() {
    if (!fontconfig_ready) fontconfig_ready = FcInit();
    return fontconfig_ready;
}

FontChoice find_font(const std::string& face, bool bold) {
    if (!start_fontconfig()) return {};
    const struct CutShort {
        int unwinding = std::uncaught_exceptions();
        ~CutShort() {
            if (std::uncaught_exceptions() > unwinding) lookup_cut_short = true;
        }
    } cut_short;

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

// Every face is whole on the desktop: a text never waits for its characters.

void release_font_lookup() {
    release_font_fallback();
    if (fontconfig_ready && !lookup_cut_short) FcFini();
    fontconfig_ready = false;
}

}  // namespace kit::sdl
