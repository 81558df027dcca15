// Showing frames and holding the game to its pace: present shows the back
// buffer, scaled and letterboxed into the window (the two targets then trade
// places, see sdl_state.h), or where the window is the picture itself (the
// browser's canvas) shows the window as drawn; paced to the display's vsync
// and never faster than 60 frames a second (the play clock and the screens
// rely on it); waits and the game's clock.
#include "kit/kit.h"
#include "kit/sdl/sdl_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::sdl {

FrameCounters& frame_counters() {
    static FrameCounters c;
    return c;
}

double precise_ms() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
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

static void count_shown() {
    video().last_show_ms = precise_ms();
    FrameCounters& c = frame_counters();
    c.shown_last = c.given.load();
    ++c.shown;
}

// Shows a 640 x 480 target in the window, scaled and letterboxed. Only the
// window (the default framebuffer) becomes the target here; the caller
// selects the drawing target again, the one switch to a texture per frame.
static void show_in_window(SDL_Texture* picture) {
    Video& v = video();
    SDL_SetRenderTarget(v.renderer, nullptr);
    int out_w = SCREEN_W, out_h = SCREEN_H;
    SDL_GetRendererOutputSize(v.renderer, &out_w, &out_h);
    bool whole = true;
    SDL_Rect dst = picture_rect(out_w, out_h, &whole);
    // Black around the picture; a picture that fills the window (the page's
    // canvas is the picture's own size) covers every pixel by itself.
    if (dst.x > 0 || dst.y > 0 || dst.w < out_w || dst.h < out_h) {
        SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
        SDL_RenderClear(v.renderer);
    }
    const SDL_ScaleMode mode = whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = mode;
    if (SDL_GetTextureScaleMode(picture, &now) != 0 || now != mode) SDL_SetTextureScaleMode(picture, mode);
    SDL_RenderCopy(v.renderer, picture, nullptr, &dst);
    SDL_RenderPresent(v.renderer);
    count_shown();
}

void show_front() {
    Video& v = video();
    // The window that is the picture still holds the frame last shown: the
    // page shows it until a new one is drawn.
    if (!v.front) return;
    show_in_window(v.front);
    SDL_SetRenderTarget(v.renderer, v.back);
}

void show_back() {
    Video& v = video();
    if (!v.back) {
        SDL_RenderPresent(v.renderer);
        count_shown();
        return;
    }
    show_in_window(v.back);
    std::swap(v.front, v.back);
    SDL_SetRenderTarget(v.renderer, v.back);
    v.back_behind = true;
}

void bring_back_up_to_date() {
    Video& v = video();
    if (!v.back_behind) return;
    v.back_behind = false;
    SDL_RenderCopy(v.renderer, v.front, nullptr, nullptr);
}

void drawing_covers_back() { video().back_behind = false; }

void refresh_window() {
    if (video().initialised) show_front();
}

// With a working vsync at 60 Hz the present already waited and this waits
// for nothing; where vsync is missing (software renderer, virtual displays)
// or the display is faster, the timer holds each frame to 1/60 s.
double wait_by_timer(double next_frame_ms) {
    double now = precise_ms();
    if (next_frame_ms > 0.0 && now < next_frame_ms - 1.0) {
        SDL_Delay(static_cast<Uint32>(next_frame_ms - now));
        while (precise_ms() < next_frame_ms - 0.2) SDL_Delay(0);
        now = precise_ms();
        ++frame_counters().pacing_waits;
    }
    return now;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

int present() {
    Video& v = video();
    if (!v.initialised) return 0;
    const Uint32 present_start = SDL_GetTicks();
    resume_vsync();
    ++frame_counters().given;
    stop_recording();
    show_back();

    // Never faster than 60 frames a second: the platform waits for the
    // frame's time (the desktops by the timer, the browser for its animation
    // frames). A frame that came late resets the schedule instead of rushing
    // the next ones.
    const double period = 1000.0 / 60.0;
    const double now = wait_for_frame(v.next_frame_ms);
    if (v.next_frame_ms > 0.0 && now - v.next_frame_ms < period)
        v.next_frame_ms += period;
    else
        v.next_frame_ms = now + period;
    note_present_time(SDL_GetTicks() - present_start);
    return 0;
}

int wait_ms(int ms) {
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (pump_events() == -1) return -1;
        Uint64 now = SDL_GetTicks64();
        if (now >= end) return 0;
        sleep_ms(static_cast<int>(std::min<Uint64>(end - now, 5)));
    }
}

int clock_ms() { return static_cast<int>(SDL_GetTicks64()); }

}  // namespace kit
