// The game's pace: the display's vsync where it works, the timer's wait
// where it does not, the frame counters and the game's clock. present
// (present.cpp) holds each frame to it.
#include "kit/sdl/pacing.h"

#include "kit/kit.h"

namespace kit::sdl {

Pacing& pacing() {
    static Pacing p;
    return p;
}

FrameCounters& frame_counters() {
    static FrameCounters c;
    return c;
}

void start_pacing(SDL_Window* window, SDL_Renderer* renderer) {
    Pacing& p = pacing();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    p.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A display much slower than 60 Hz would slow the whole game down with
    // it; the timer paces such displays instead.
    SDL_DisplayMode mode{};
    if (p.vsync && SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 && mode.refresh_rate < 59) {
        SDL_RenderSetVSync(renderer, 0);
        p.vsync = false;
    }
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        p.display_period_ms = 1000.0 / mode.refresh_rate;
}

void stop_pacing() { pacing() = Pacing{}; }

double precise_ms() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void note_frame_shown() {
    pacing().last_show_ms = precise_ms();
    FrameCounters& c = frame_counters();
    c.shown_last = c.given.load();
    ++c.shown;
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

int clock_ms() { return static_cast<int>(SDL_GetTicks64()); }

}  // namespace kit
