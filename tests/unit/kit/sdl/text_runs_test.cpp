// A text cut into runs: which face draws each character, the direction of
// each run and the order the runs are seen in, with made-up faces that each
// cover one script.
#include "kit/desktop/text_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::sdl::GameFaceDraws;

// These numbers are the face indexes that come back in TextRun::face. GAME never gets a yes from
// face_has: its coverage is asked through game_draws.
enum Face { GAME = 0, HANGUL = 1, ARABIC = 2, CYRILLIC = 3, EMOJI = 4, THAI = 5, HAN_SC = 6 };

bool in(std::uint32_t c, std::uint32_t first, std::uint32_t last) { return c >= first && c <= last; }

bool face_has(int f, std::uint32_t c) {
    switch (f) {
        // The space keeps a Hangul phrase in one run, while the hyphen is absent and so splits
        // "아이유 - 좋은 날" into three.
        case HANGUL: return in(c, 0xAC00, 0xD7A3) || c == ' ';
        // The full stop is covered here, yet the ".wav" case expects it in the game's face:
        // another face having a character is not enough to take it over.
        case ARABIC: return in(c, 0x0600, 0x06FF) || c == ' ' || c == '.';
        // U+2014 is the em dash, which lets "Ёлка — Прованс" stay one run although the game's face
        // has that dash too.
        case CYRILLIC: return in(c, 0x0400, 0x04FF) || c == ' ' || c == 0x2014;
        // U+200D joins emoji and U+FE0F selects the emoji form; with both covered, a joined family
        // or a heart with its selector needs no second face.
        case EMOJI: return in(c, 0x1F300, 0x1FAFF) || c == 0x200D || c == 0xFE0F || c == 0x2764;
        case THAI: return in(c, 0x0E00, 0x0E7F);
        case HAN_SC: return in(c, 0x4E00, 0x9FFF);
        default: return false;
    }
}

// A Japanese face: ASCII, Latin-1, dashes, kana and kanji but 伦; Cyrillic
// at full width.
GameFaceDraws game_draws(std::uint32_t c) {
    // The middle answer: the game's face could draw Cyrillic, but the expected runs give it to
    // face 3, which has it as well.
    if (in(c, 0x0400, 0x04FF)) return GameFaceDraws::in_a_pinch;
    // Must come before the ranges below, since 0x4F26 lies inside 0x4E00 to 0x9FFF and would
    // otherwise be answered with yes.
    if (c == 0x4F26) return GameFaceDraws::no;
    if (in(c, 0x20, 0x7E) || in(c, 0xA0, 0xFF) || in(c, 0x2013, 0x2014) || in(c, 0x3040, 0x30FF) ||
        in(c, 0x4E00, 0x9FFF) || c == 0x2764)
        return GameFaceDraws::yes;
    return GameFaceDraws::no;
}

kit::sdl::RunFaces faces() {
    kit::sdl::RunFaces f;
    f.game_face_draws = game_draws;
    f.face_has = face_has;
    // The emoji face is tried only when the caller asks for emoji; it is not in the list below.
    // The list's order decides ties: a space would go to HANGUL before ARABIC. For 伦 the first
    // four fail and HAN_SC answers 6; -1 means no face has the character.
    f.other_face_for = [](std::uint32_t c, bool emoji) {
        if (emoji && face_has(EMOJI, c)) return static_cast<int>(EMOJI);
        for (int face : {HANGUL, ARABIC, CYRILLIC, THAI, HAN_SC})
            if (face_has(face, c)) return face;
        return -1;
    };
    return f;
}

// "face:text" for a left-to-right run, "face<text" for one shaped from the
// right, from left to right on the screen.
std::vector<std::string> seen(const kit::sdl::TextRuns& runs) {
    std::vector<std::string> out;
    // Runs are taken in the order given, so the expected lists also check the screen order, not
    // just the cutting.
    for (const kit::sdl::TextRun& r : runs.runs) out.push_back(std::to_string(r.face) + (r.right_to_left ? "<" : ":") + r.text);
    return out;
}

// An empty scripts list means the scripts are not checked for that case, not that none are
// expected.
struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> runs;
    int missing;
    std::vector<std::string> scripts = {};
};

// Expected runs are listed from left to right on the screen. "ضوء 2 القمر" opens with Arabic, so
// its last word comes first in the list, then the number, then the first word. "Mix ضوء end" opens
// with Latin, so its runs keep the order of the text and only the middle one is shaped from the
// right.
TEST(TextRuns, EachCharacterInAFaceThatHasItInReadingOrder) {
    const std::vector<Case> cases = {
        {"Japanese stays one run of the game's face", "ソナベル 音楽", {"0:ソナベル 音楽"}, 0},
        {"accented Latin is the game's own", "Sigur Rós – Hoppípolla", {"0:Sigur Rós – Hoppípolla"}, 0},
        {"Hangul, the spaces between its words with it, the hyphen the game's",
         "아이유 - 좋은 날", {"1:아이유 ", "0:-", "1: 좋은 날"}, 0, {"Hang", "Zyyy", "Hang"}},
        {"the one character a Japanese face lacks", "周杰伦 - 晴天", {"0:周杰", "6:伦", "0: - 晴天"}, 0},
        {"Arabic first: the name reads from the right, .wav at its left end",
         "ضوء القمر.wav", {"0:wav", "0<.", "2<ضوء القمر"}, 0, {"Latn", "Zyyy", "Arab"}},
        {"a number inside Arabic reads from the left, in its place", "ضوء 2 القمر",
         {"2< القمر", "0:2", "2<ضوء "}, 0},
        {"Arabic inside a left-to-right name", "Mix ضوء end", {"0:Mix ", "2<ضوء", "0: end"}, 0},
        {"Cyrillic from a face of its own, dash and spaces with it",
         "Ёлка — Прованс", {"3:Ёлка — Прованс"}, 0, {"Cyrl"}},
        {"emoji from the emoji face, the words between from the game's", "🔥 Fire 🎵",
         {"4:🔥", "0: Fire ", "4:🎵"}, 0},
        {"a joined emoji stays one run", "👨‍👩‍👧", {"4:👨‍👩‍👧"}, 0},
        {"a heart the game's face has turns emoji by its selector", "a❤️b", {"0:a", "4:❤️", "0:b"}, 0},
        {"Thai with its marks", "ไม้เมือง", {"5:ไม้เมือง"}, 0, {"Thai"}},
        {"a character no face has is counted and left to the game's face", "a𓀀b", {"0:a𓀀b"}, 1},
        {"a mark after a letter goes with it, counted when that face lacks it", "e\u0301x", {"0:e\u0301x"}, 1},
        {"nothing", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::sdl::TextRuns runs = kit::sdl::split_into_runs(c.text, faces());
        EXPECT_EQ(seen(runs), c.runs);
        EXPECT_EQ(runs.missing, c.missing);
        if (!c.scripts.empty()) {
            std::vector<std::string> scripts;
            // Scripts follow the same screen order as the runs: the Arabic name with .wav gives
            // Latn, Zyyy, Arab, with Zyyy for the full stop alone.
            for (const kit::sdl::TextRun& r : runs.runs) scripts.push_back(r.script);
            EXPECT_EQ(scripts, c.scripts);
        }
    }
}

// A broken byte still lands in a run: every byte of the text is drawn.
TEST(TextRuns, EveryByteOfABrokenTextIsInARun) {
    // E3 81 is a three-byte UTF-8 character cut short, and FF never occurs in UTF-8. The literal
    // is split because "cd" are hex digits and would be read as part of the \x81 escape.
    const std::string text = "ab\xE3\x81" "cd\xFF";
    std::string joined;
    // Joining the runs gives the text back only because it is all left to right; with Arabic in it
    // they would come in screen order.
    for (const kit::sdl::TextRun& r : kit::sdl::split_into_runs(text, faces()).runs) joined += r.text;
    EXPECT_EQ(joined, text);
}

}  // namespace
