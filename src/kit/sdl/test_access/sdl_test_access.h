// A few looks inside the SDL backend for its own tests: the back buffer's
// pixels, the font files chosen for a face, the text cache and the sound
// device in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit::sdl_test {

// The whole 640 x 480 back buffer as 0xAARRGGBB values, row by row (empty
// when the kit is not started).
std::vector<std::uint32_t> read_back_buffer();

// Where the 640 x 480 picture is shown in a window of this size; sharp:
// a whole-number scale with nearest-pixel filtering.
struct PictureRect {
    int x, y, w, h;
    bool sharp;
};
PictureRect picture_in_window(int window_w, int window_h);

// The font file (and face index) the text of this face and thickness uses;
// "" when no font was found.
std::string font_file(const char* face, int thickness, int* index = nullptr);
// True when that font has a glyph for the character.
bool font_has_glyph(const char* face, int thickness, char32_t ch);
// Texts rasterised since start-up (each one a miss of the text cache).
long texts_rasterised();
// Entries in the text cache now.
int text_cache_size();
// Characters that no face could draw, over every text rasterised.
long missing_glyphs();

// Frame bookkeeping of the window (readable from any thread): frames
// presented (present and present_progress), frames the window really
// showed, whether the newest presented frame is the one on show, and how
// many presents slept to hold the 60 Hz pace.
struct FrameCounts {
    long presented, shown;
    bool newest_on_show;
    long pacing_waits;
};
FrameCounts frame_counts();
// The frame the window shows (or is about to show), as read_back_buffer.
std::vector<std::uint32_t> read_front_buffer();

// The SDL audio driver in use ("" when the game runs silently).
std::string audio_driver();

}  // namespace kit::sdl_test
