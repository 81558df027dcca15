// The runs of a text (text_runs.h): each character's face, its direction
// from FriBidi, and the runs put in the order they are seen.
#include "kit/desktop/text_runs.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

namespace kit::sdl {

namespace {

struct Decoded {
    std::vector<std::uint32_t> chars;
    std::vector<std::size_t> starts;  // each character's first byte; one more at the end
};

Decoded decode(const std::string& text) {
    Decoded d;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (std::size_t i = 0; i < text.size();) {
        d.starts.push_back(i);
        std::uint32_t c = byte(i);
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) c &= 0x3F >> more;
        ++i;
        for (; more > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --more, ++i) c = (c << 6) | (byte(i) & 0x3F);
        d.chars.push_back(c);
    }
    d.starts.push_back(text.size());
    return d;
}

hb_script_t script_of(std::uint32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

bool is_mark(std::uint32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

// Characters that belong to the one before: marks, joiners, variation
// selectors, skin tones and the tags of flag sequences stay in its face.
bool belongs_to_previous(std::uint32_t c) {
    return script_of(c) == HB_SCRIPT_INHERITED || is_mark(c) || default_ignorable(c) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

std::string script_tag(hb_script_t script) {
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
    return tag;
}

// The levels of the characters by the bidirectional algorithm, the
// paragraph's direction taken from its first strong letter.
std::vector<FriBidiLevel> bidi_levels(const std::vector<std::uint32_t>& chars) {
    const auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiChar> text(chars.begin(), chars.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size(), 0);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
        return std::vector<FriBidiLevel>(chars.size(), 0);
    // The line's own rule: spaces at its end go back to the paragraph's level.
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, direction, levels.data(), nullptr, nullptr))
        return std::vector<FriBidiLevel>(chars.size(), 0);
    return levels;
}

struct LevelledRun {
    TextRun run;
    int level;
};

// The runs from left to right: from the highest level down to the lowest
// odd one, every stretch of runs at that level or above is reversed.
void put_in_seen_order(std::vector<LevelledRun>& runs) {
    int highest = 0, lowest_odd = 127;
    for (const LevelledRun& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2) lowest_odd = std::min(lowest_odd, r.level);
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}

}  // namespace

std::vector<std::uint32_t> code_points(const std::string& text) { return decode(text).chars; }

bool default_ignorable(std::uint32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool wants_emoji_face(std::uint32_t c, std::uint32_t next) {
    if (next == 0xFE0F) return true;
    return (c >= 0x1F000 && c <= 0x1FAFF && !(c >= 0x1F100 && c <= 0x1F1E5)) || (c >= 0x231A && c <= 0x231B) ||
           (c >= 0x23E9 && c <= 0x23EC) || c == 0x23F0 || c == 0x23F3 || (c >= 0x25FD && c <= 0x25FE) ||
           (c >= 0x2614 && c <= 0x2615) || (c >= 0x2648 && c <= 0x2653) || c == 0x267F || c == 0x2693 ||
           c == 0x26A1 || (c >= 0x26AA && c <= 0x26AB) || (c >= 0x26BD && c <= 0x26BE) ||
           (c >= 0x26C4 && c <= 0x26C5) || c == 0x26CE || c == 0x26D4 || c == 0x26EA || (c >= 0x26F2 && c <= 0x26F3) ||
           c == 0x26F5 || c == 0x26FA || c == 0x26FD || c == 0x2705 || (c >= 0x270A && c <= 0x270B) || c == 0x2728 ||
           c == 0x274C || c == 0x274E || (c >= 0x2753 && c <= 0x2755) || c == 0x2757 || (c >= 0x2795 && c <= 0x2797) ||
           c == 0x27B0 || c == 0x27BF || (c >= 0x2B1B && c <= 0x2B1C) || c == 0x2B50 || c == 0x2B55;
}

TextRuns split_into_runs(const std::string& text, const RunFaces& faces) {
    TextRuns out;
    const Decoded d = decode(text);
    const std::size_t n = d.chars.size();
    if (n == 0) return out;
    const std::vector<FriBidiLevel> levels = bidi_levels(d.chars);

    std::vector<bool> emoji(n), follows(n), neutral(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = d.chars[i];
        emoji[i] = wants_emoji_face(c, i + 1 < n ? d.chars[i + 1] : 0);
        follows[i] = i > 0 && belongs_to_previous(c) && !emoji[i];
        const hb_script_t s = script_of(c);
        neutral[i] = !follows[i] && !emoji[i] && (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN);
    }

    // A face of its own for the letters of a script and for emoji.
    const int none = -2;
    std::vector<int> face(n, none);
    auto other_or_game = [&](std::uint32_t c, bool wants_emoji) {
        const int f = faces.other_face_for(c, wants_emoji);
        return f > 0 ? f : 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (follows[i] || neutral[i]) continue;
        const std::uint32_t c = d.chars[i];
        if (emoji[i]) {
            face[i] = other_or_game(c, true);
            continue;
        }
        face[i] = faces.game_face_draws(c) == GameFaceDraws::yes ? 0 : other_or_game(c, false);
    }
    // Spaces, digits and punctuation go with the letters around them when
    // those share a face that has them; else with the game's face.
    for (std::size_t i = 0; i < n; ++i) {
        if (!neutral[i]) continue;
        const std::uint32_t c = d.chars[i];
        int before = -1, after = -1;
        for (std::size_t k = i; k-- > 0;)
            if (!neutral[k] && !follows[k]) {
                before = face[k];
                break;
            }
        for (std::size_t k = i + 1; k < n; ++k)
            if (!neutral[k] && !follows[k]) {
                after = face[k];
                break;
            }
        if (before > 0 && before == after && faces.face_has(before, c))
            face[i] = before;
        else if (faces.game_face_draws(c) != GameFaceDraws::no)
            face[i] = 0;
        else
            face[i] = other_or_game(c, false);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (follows[i]) face[i] = face[i - 1];

    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = d.chars[i];
        if (c < 0x20 || default_ignorable(c)) continue;
        const bool has = face[i] == 0 ? faces.game_face_draws(c) != GameFaceDraws::no : faces.face_has(face[i], c);
        if (!has) ++out.missing;
    }

    std::vector<LevelledRun> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && face[i] == face[start] && levels[i] == levels[start]) continue;
        LevelledRun r;
        r.level = levels[start];
        r.run.face = face[start];
        r.run.right_to_left = levels[start] % 2 == 1;
        r.run.text = text.substr(d.starts[start], d.starts[i] - d.starts[start]);
        hb_script_t script = HB_SCRIPT_COMMON;
        for (std::size_t k = start; k < i; ++k) {
            const hb_script_t s = script_of(d.chars[k]);
            if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) {
                script = s;
                break;
            }
        }
        r.run.script = script_tag(script);
        runs.push_back(std::move(r));
        start = i;
    }
    put_in_seen_order(runs);
    for (LevelledRun& r : runs) out.runs.push_back(std::move(r.run));
    return out;
}

}  // namespace kit::sdl
