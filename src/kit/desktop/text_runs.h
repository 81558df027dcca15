// A text cut into runs for drawing: stretches of characters that one face
// draws in one direction and one script, in the order they are seen from
// left to right. The game's face draws every character it has; any other
// character goes to a face that has it; the bidirectional algorithm (FriBidi)
// gives each character its direction, and a text whose first strong letter
// is Arabic or Hebrew reads from the right, as a file manager shows a file's
// name. Each run is then shaped on its own (HarfBuzz through SDL_ttf).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit::sdl {

// How well the game's face draws a character.
enum class GameFaceDraws {
    no,          // it lacks the character
    in_a_pinch,  // it has it, but full-width where the script is not (a
                 // Japanese face's Cyrillic or Greek): a face made for that
                 // script draws it better where one is installed
    yes,
};

// The faces a text may be drawn with, asked by the splitting. Face 0 is the
// game's face; the others are numbered by whoever answers.
struct RunFaces {
    std::function<GameFaceDraws(std::uint32_t c)> game_face_draws;
    // Another face that has the character (> 0), or -1 when none has it.
    // EMOJI: the character wants a picture (colour emoji) face.
    std::function<int(std::uint32_t c, bool emoji)> other_face_for;
    // Whether face F (> 0) has the character.
    std::function<bool(int f, std::uint32_t c)> face_has;
};

struct TextRun {
    std::string text;            // UTF-8, in reading (logical) order
    int face = 0;                // 0 the game's face
    bool right_to_left = false;  // shaped from the right
    std::string script;          // ISO 15924 ("Arab", "Thai", "Latn"; "Zyyy" for none)
};

struct TextRuns {
    std::vector<TextRun> runs;  // from left to right on the screen
    int missing = 0;            // characters that no face has (drawn as the game face's box)
};

TextRuns split_into_runs(const std::string& text, const RunFaces& faces);

// The code points of UTF-8 text; a broken byte stands for itself.
std::vector<std::uint32_t> code_points(const std::string& text);

// Characters a face draws as nothing (joiners, variation selectors, bidi
// marks): never counted missing.
bool default_ignorable(std::uint32_t c);

// Characters shown as a picture where a colour emoji face is installed:
// those of emoji presentation, and any followed by the emoji variation
// selector (U+FE0F).
bool wants_emoji_face(std::uint32_t c, std::uint32_t next);

}  // namespace kit::sdl
