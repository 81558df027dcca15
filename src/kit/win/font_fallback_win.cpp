// The faces for a character the game's face lacks, on Windows
// (kit/desktop/font_fallback.h): the faces Windows ships for the
// character's script, as a Windows text stack falls back to them, found in
// the lists of installed fonts; the bold face of its own where the face has
// one. Segoe UI and Arial cover Latin, Greek, Cyrillic, Arabic and Hebrew.
// A text of a mincho or textbook face takes the serif faces first where
// Windows has them (Times New Roman, SimSun, Batang).
#include "kit/desktop/font_fallback.h"
#include "kit/sdl/text_state.h"
#include "kit/win/installed_fonts.h"

#include <hb.h>

#include <map>

namespace kit::sdl {

namespace {

using Faces = std::vector<const wchar_t*>;

Faces faces_of_script(hb_script_t script) {
    switch (script) {
        case HB_SCRIPT_HANGUL: return {L"Malgun Gothic", L"Gulim"};
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO: return {L"Microsoft YaHei", L"Microsoft JhengHei", L"SimSun", L"MingLiU"};
        case HB_SCRIPT_THAI:
        case HB_SCRIPT_LAO:
        case HB_SCRIPT_KHMER:
        case HB_SCRIPT_BUGINESE:
        case HB_SCRIPT_TAI_LE: return {L"Leelawadee UI", L"Leelawadee", L"Tahoma"};
        case HB_SCRIPT_DEVANAGARI:
        case HB_SCRIPT_BENGALI:
        case HB_SCRIPT_GURMUKHI:
        case HB_SCRIPT_GUJARATI:
        case HB_SCRIPT_ORIYA:
        case HB_SCRIPT_TAMIL:
        case HB_SCRIPT_TELUGU:
        case HB_SCRIPT_KANNADA:
        case HB_SCRIPT_MALAYALAM:
        case HB_SCRIPT_SINHALA:
        case HB_SCRIPT_OL_CHIKI: return {L"Nirmala UI"};
        case HB_SCRIPT_ETHIOPIC:
        case HB_SCRIPT_TIFINAGH:
        case HB_SCRIPT_VAI:
        case HB_SCRIPT_NKO: return {L"Ebrima"};
        case HB_SCRIPT_MYANMAR: return {L"Myanmar Text"};
        case HB_SCRIPT_TIBETAN: return {L"Microsoft Himalaya"};
        case HB_SCRIPT_MONGOLIAN: return {L"Mongolian Baiti"};
        case HB_SCRIPT_YI: return {L"Microsoft Yi Baiti"};
        case HB_SCRIPT_CHEROKEE:
        case HB_SCRIPT_CANADIAN_SYLLABICS: return {L"Gadugi"};
        case HB_SCRIPT_ARMENIAN:
        case HB_SCRIPT_GEORGIAN: return {L"Segoe UI", L"Sylfaen"};
        default: return {L"Segoe UI", L"Arial", L"Tahoma", L"Segoe UI Symbol"};
    }
}

// The installed face of a name, looked up once.
bool installed_once(const std::wstring& face, FontChoice* out) {
    static std::map<std::wstring, std::pair<bool, FontChoice>> known;
    auto it = known.find(face);
    if (it == known.end()) {
        FontChoice choice;
        const bool found = installed_face(face, &choice);
        it = known.emplace(face, std::make_pair(found, choice)).first;
    }
    if (it->second.first) *out = it->second.second;
    return it->second.first;
}

// The serif faces of a script, before its faces above for serif text.
Faces serif_faces_of_script(hb_script_t script) {
    switch (script) {
        case HB_SCRIPT_HANGUL: return {L"Batang"};
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO: return {L"SimSun", L"MingLiU"};
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
        case HB_SCRIPT_ARABIC:
        case HB_SCRIPT_HEBREW: return {L"Times New Roman"};
        default: return {};
    }
}

}  // namespace

std::vector<FontChoice> faces_for_character(std::uint32_t c, const std::string& face, bool bold, bool emoji) {
    std::vector<FontChoice> out;
    auto add = [&](const wchar_t* name) {
        FontChoice choice;
        if (bold && !emoji && installed_once(std::wstring(name) + L" Bold", &choice)) {
            out.push_back(choice);
            return;
        }
        if (!installed_once(name, &choice)) return;
        choice.synthetic_bold = bold && !emoji;
        out.push_back(choice);
    };
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    if (emoji) add(L"Segoe UI Emoji");
    if (serif_like(face) && !emoji)
        for (const wchar_t* name : serif_faces_of_script(script)) add(name);
    for (const wchar_t* name : faces_of_script(script)) add(name);
    if (!emoji) add(L"Segoe UI Emoji");
    add(L"Segoe UI Symbol");
    return out;
}

}  // namespace kit::sdl
