// Where the font file of a face is, one of the platform verbs: fontconfig on
// Linux (kit/linux/font_lookup_fontconfig.cpp), the Windows fonts folder and
// the fonts shipped beside the game on Windows (kit/win/font_lookup_win.cpp),
// the faces the page brings in the browser (kit/web/font_lookup_web.cpp).
#pragma once

#include <string>

namespace kit::sdl {

struct FontChoice {
    std::string file;  // "" when nothing was found; UTF-8
    int index = 0;     // the face's index in a collection (.ttc)
    bool synthetic_bold = false;  // bold asked, regular face found: SDL_ttf emboldens
};

// The font for a face ("メイリオ", "HGS教科書体", "" for the default). A
// face that is installed is used as it is; a missing one is replaced by a
// Japanese face of its kind: mincho for textbook and mincho faces, gothic
// for the rest.
FontChoice find_font(const std::string& face, bool bold);

// The face to draw TEXT with, given the face's CHOICE: the choice itself
// where every face is there from the start (the desktops); in the browser,
// whose full faces arrive after the game has started, a small face of the
// game's own texts while the full one is on its way, or the full one after
// waiting for it when the small one lacks a character of TEXT.
FontChoice face_with_glyphs(const FontChoice& choice, const std::string& text);

// Frees what the lookup holds (at shut-down).
void release_font_lookup();

// Faces of the brush-and-serif kind (mincho, textbook, kaisho), which a
// missing face of that kind is best replaced with.
bool serif_like(const std::string& name);

}  // namespace kit::sdl
