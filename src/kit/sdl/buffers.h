// The two 640 x 480 buffers behind the window (buffers.cpp). The game draws
// into `back`; showing it puts it in the window, scaled and letterboxed, and
// the two trade places: `front` is the frame last shown (for a window
// uncovered or resized, and for the redraws while the game waits on a file
// dialog, whose frame loop had already cleared the back buffer), and the
// next frame is drawn into the other one. So a frame costs one switch of
// target to a texture (in the browser a synchronous round trip to the GPU)
// and one copy, not three and two.
//
// Where the window is the picture itself (window_is_the_picture: the
// browser's canvas, 640 x 480, scaled by the page) both stay null: the game
// draws straight into the window, and the window still shows the last frame
// while nothing new is drawn. A drawing there that comes before any clear
// finds what the browser left after showing the last frame (black) rather
// than that frame; every screen clears first.
#pragma once

#include <SDL.h>

namespace kit::sdl {

struct Buffers {
    SDL_Texture* back = nullptr;
    SDL_Texture* front = nullptr;
    // The back buffer still holds the frame before the one shown: a drawing
    // that comes before any clear first copies `front` into it, so the back
    // buffer keeps the last presented frame as the kit's contract has it
    // (every screen of the game clears first, so this never copies there).
    bool back_behind = false;
};
Buffers& buffers();

// Both buffers, black, with the back one as the drawing target; false when
// the renderer cannot make them (nothing is kept then).
bool open_buffers(SDL_Renderer* renderer);
// Frees both buffers (the renderer still stands).
void release_buffers();

// Where the 640 x 480 picture goes in a window (or screen) of this size;
// *whole_scale when it is a sharp whole-number scale.
SDL_Rect picture_rect(int out_w, int out_h, bool* whole_scale);
// Shows `front` (the frame last shown) in the window again; the back buffer
// stays the drawing target.
void show_front();
// Shows the back buffer in the window as the new frame: it becomes `front`,
// and the other target the back buffer (behind by a frame).
void show_back();
// Before a drawing: the back buffer holds the frame last shown (a copy from
// `front` when it is behind). drawing_covers_back: a clear of the whole
// target, after which what it held does not matter.
void bring_back_up_to_date();
void drawing_covers_back();
// Redraws the last presented frame into the window (no pacing), so the
// window is not left blank while the game waits on the desktop (file
// dialog); nothing before start-up.
void refresh_window();

}  // namespace kit::sdl
