// The two buffers behind the window (see buffers.h): the game draws into the
// back one, and showing a frame puts it in the window, scaled and
// letterboxed, before the two trade places.
#include "kit/sdl/buffers.h"

#include "kit/sdl/pacing.h"
#include "kit/sdl/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::sdl {

Buffers& buffers() {
    static Buffers b;
    return b;
}

// A 640 x 480 render target, cleared to black (it stays the target).
static SDL_Texture* make_target(SDL_Renderer* renderer) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, SCREEN_W, SCREEN_H);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, t);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return t;
}

bool open_buffers(SDL_Renderer* renderer) {
    Buffers& b = buffers();
    b.front = make_target(renderer);
    b.back = make_target(renderer);
    if (!b.front || !b.back) {
        release_buffers();
        return false;
    }
    SDL_SetRenderTarget(renderer, b.back);
    return true;
}

void release_buffers() {
    Buffers& b = buffers();
    if (b.front) SDL_DestroyTexture(b.front);
    if (b.back) SDL_DestroyTexture(b.back);
    b = Buffers{};
}

// Where the 640 x 480 picture goes in a window of this size: the largest
// whole-number scale when it fills at least 90 % of what a free fit would
// (sharp pixels, no blur), otherwise the free fit; centred, black around.
SDL_Rect picture_rect(int out_w, int out_h, bool* whole_scale) {
    double fit = std::min(out_w / static_cast<double>(SCREEN_W), out_h / static_cast<double>(SCREEN_H));
    double whole = std::floor(fit);
    SDL_Rect r{};
    if (whole >= 1.0 && whole / fit >= 0.9) {
        r.w = SCREEN_W * static_cast<int>(whole);
        r.h = SCREEN_H * static_cast<int>(whole);
        *whole_scale = true;
    } else {
        r.w = std::max(1, static_cast<int>(SCREEN_W * fit));
        r.h = std::max(1, static_cast<int>(SCREEN_H * fit));
        *whole_scale = false;
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

// Shows a 640 x 480 target in the window, scaled and letterboxed. Only the
// window (the default framebuffer) becomes the target here; the caller
// selects the drawing target again, the one switch to a texture per frame.
static void show_in_window(SDL_Texture* picture) {
    SDL_Renderer* renderer = window().renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    int out_w = SCREEN_W, out_h = SCREEN_H;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    bool whole = true;
    SDL_Rect dst = picture_rect(out_w, out_h, &whole);
    // Black around the picture; a picture that fills the window (the page's
    // canvas is the picture's own size) covers every pixel by itself.
    if (dst.x > 0 || dst.y > 0 || dst.w < out_w || dst.h < out_h) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    const SDL_ScaleMode mode = whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = mode;
    if (SDL_GetTextureScaleMode(picture, &now) != 0 || now != mode) SDL_SetTextureScaleMode(picture, mode);
    SDL_RenderCopy(renderer, picture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    note_frame_shown();
}

void show_front() {
    Buffers& b = buffers();
    // The window that is the picture still holds the frame last shown: the
    // page shows it until a new one is drawn.
    if (!b.front) return;
    show_in_window(b.front);
    SDL_SetRenderTarget(window().renderer, b.back);
}

void show_back() {
    Buffers& b = buffers();
    if (!b.back) {
        SDL_RenderPresent(window().renderer);
        note_frame_shown();
        return;
    }
    show_in_window(b.back);
    std::swap(b.front, b.back);
    SDL_SetRenderTarget(window().renderer, b.back);
    b.back_behind = true;
}

void bring_back_up_to_date() {
    Buffers& b = buffers();
    if (!b.back_behind) return;
    b.back_behind = false;
    SDL_RenderCopy(window().renderer, b.front, nullptr, nullptr);
}

void drawing_covers_back() { buffers().back_behind = false; }

void refresh_window() {
    if (window().initialised) show_front();
}

}  // namespace kit::sdl
