// The faces for a character the game's face lacks, on Linux
// (kit/desktop/font_fallback.h):
// fontconfig's sorted list of the installed faces for a sans-serif or serif
// text (by the game face's kind), of the weight asked, the colour emoji
// faces first for emoji; the faces of that list that have the character.
// The list is sorted once per kind, weight and wish for emoji and kept
// until the lookup ends.
#include "kit/desktop/font_fallback.h"
#include "kit/linux/linux.h"
#include "kit/sdl/text_state.h"

#include <fontconfig/fontconfig.h>

namespace kit::sdl {

namespace {

constexpr int CANDIDATES = 3;

// Indexed by serif + 2 * bold + 4 * emoji.
FcFontSet* sorted[8] = {};

const FcChar8* fc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

FcFontSet* sorted_faces(bool serif, bool bold, bool emoji) {
    FcFontSet*& set = sorted[(serif ? 1 : 0) + (bold ? 2 : 0) + (emoji ? 4 : 0)];
    if (set) return set;
    FcPattern* p = FcPatternCreate();
    if (!p) return nullptr;
    if (emoji) FcPatternAddString(p, FC_FAMILY, fc("emoji"));
    FcPatternAddString(p, FC_FAMILY, fc(serif ? "serif" : "sans-serif"));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    set = FcFontSort(nullptr, p, FcTrue, nullptr, &result);
    FcPatternDestroy(p);
    return set;
}

}  // namespace

std::vector<FontChoice> faces_for_character(std::uint32_t c, const std::string& face, bool bold, bool emoji) {
    std::vector<FontChoice> faces;
    if (!start_fontconfig()) return faces;
    FcFontSet* set = sorted_faces(serif_like(face), bold, emoji);
    if (!set) return faces;
    for (int i = 0; i < set->nfont && static_cast<int>(faces.size()) < CANDIDATES; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* chars = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, c)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FontChoice choice;
        choice.file = reinterpret_cast<const char*>(file);
        int index = 0, weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) choice.index = index;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        choice.synthetic_bold = bold && weight < FC_WEIGHT_DEMIBOLD;
        faces.push_back(choice);
    }
    return faces;
}

void release_font_fallback() {
    for (FcFontSet*& set : sorted) {
        if (set) FcFontSetDestroy(set);
        set = nullptr;
    }
}

}  // namespace kit::sdl
