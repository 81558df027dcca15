// The window's frames as the backend's tests see them.
#include "kit/sdl/buffers.h"
#include "kit/sdl/pacing.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/window.h"
#include "kit/sdl/test_access/sdl_test_access.h"

namespace kit::sdl_test {
using namespace kit::sdl;

PictureRect picture_in_window(int window_w, int window_h) {
    bool whole = false;
    SDL_Rect r = picture_rect(window_w, window_h, &whole);
    return PictureRect{r.x, r.y, r.w, r.h, whole};
}

FrameCounts frame_counts() {
    const FrameCounters& c = frame_counters();
    return FrameCounts{c.given, c.shown, c.shown_last == c.given, c.pacing_waits};
}

std::vector<std::uint32_t> read_front_buffer() {
    const Window& v = window();
    std::vector<std::uint32_t> pixels;
    if (!v.initialised) return pixels;
    pixels.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    SDL_SetRenderTarget(v.renderer, buffers().front);
    if (SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), SCREEN_W * 4) != 0)
        pixels.clear();
    SDL_SetRenderTarget(v.renderer, buffers().back);
    return pixels;
}

std::vector<std::uint32_t> read_back_buffer() {
    const Window& v = window();
    std::vector<std::uint32_t> pixels;
    if (!v.initialised) return pixels;
    Recording& r = recording();
    if (r.on) {  // what the back buffer holds by now
        r.presented = 0;
        draw_recorded(r.ops.size());
    }
    bring_back_up_to_date();
    pixels.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    SDL_SetRenderTarget(v.renderer, buffers().back);
    if (SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), SCREEN_W * 4) != 0)
        pixels.clear();
    return pixels;
}

}  // namespace kit::sdl_test
