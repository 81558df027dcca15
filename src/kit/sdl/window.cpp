// The game window: start-up and shut-down, the message pump, the back
// buffer, presenting at the display's pace, timing, keys and random numbers.
#include "kit/kit.h"
#include "kit/sdl/sdl_state.h"
#include "kit/sdl/sdl_test_access.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#ifndef _WIN32
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#else
#include <SDL_syswm.h>
// windows.h names a function DrawState (a macro for DrawStateA/W); the
// kit's own DrawState is meant here.
#undef DrawState
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

// Present only in builds with the leak checker.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

// The session bus library that SDL starts on X11 keeps its connection's
// memory until the process ends; no leak of the game's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace kit::sdl {

#ifndef _WIN32
static int note_library(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
    return 0;
}

static std::set<std::string> loaded_libraries() {
    std::set<std::string> names;
    dl_iterate_phdr(note_library, &names);
    return names;
}

// Builds with the leak checker keep the graphics driver's libraries loaded
// to the end: unloaded at shut-down, the memory they hold for the process's
// life would look like the game's leaks.
static void keep_driver_libraries(const std::set<std::string>& before) {
    if (!__lsan_do_leak_check) return;
    for (const std::string& name : loaded_libraries())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

#else
static std::set<std::string> loaded_libraries() { return {}; }
static void keep_driver_libraries(const std::set<std::string>&) {}
#endif

Video& video() {
    static Video v;
    return v;
}

static bool windowed_mode = true;
static std::string title_text;

const std::string& window_title() { return title_text; }

// Fine-grained milliseconds for the frame pacing.
static double precise_ms() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Where the 640 x 480 picture goes in a window of this size: the largest
// whole-number scale when it fills at least 90 % of what a free fit would
// (sharp pixels, no blur), otherwise the free fit; centred, black around.
static SDL_Rect picture_rect(int out_w, int out_h, bool* whole_scale) {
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

// Frame bookkeeping for the backend's tests, readable from another thread:
// frames presented (either way), frames the window showed, the presented
// count at the last show, and presents that slept to hold 60 Hz.
static std::atomic<long> frames_given{0}, frames_shown{0}, frame_shown_last{0}, pacing_waits{0};

// Copies `front` to the window and shows it. The back buffer stays the
// drawing target afterwards.
static void show_front() {
    Video& v = video();
    SDL_SetRenderTarget(v.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    int out_w = SCREEN_W, out_h = SCREEN_H;
    SDL_GetRendererOutputSize(v.renderer, &out_w, &out_h);
    bool whole = true;
    SDL_Rect dst = picture_rect(out_w, out_h, &whole);
    SDL_SetTextureScaleMode(v.front, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(v.renderer, v.front, nullptr, &dst);
    SDL_RenderPresent(v.renderer);
    SDL_SetRenderTarget(v.renderer, v.back);
    v.last_show_ms = precise_ms();
    frame_shown_last = frames_given.load();
    ++frames_shown;
}

// The back buffer becomes the frame to show.
static void copy_back_to_front() {
    Video& v = video();
    SDL_SetRenderTarget(v.renderer, v.front);
    SDL_RenderCopy(v.renderer, v.back, nullptr, nullptr);
    SDL_SetRenderTarget(v.renderer, v.back);
}

bool recording_frame() { return video().recording; }

void record_draw(std::function<void()> draw) {
    DrawState state = draw_state();
    video().recorded.push_back({[state, draw = std::move(draw)] {
        DrawState saved = draw_state();
        draw_state() = state;
        draw();
        draw_state() = saved;
    }});
}

// Draws the first `count` recorded operations into the back buffer, for
// real, and forgets them.
static void draw_recorded(std::size_t count) {
    Video& v = video();
    v.recording = false;  // the operations draw now
    count = std::min(count, v.recorded.size());
    for (std::size_t i = 0; i < count; ++i) v.recorded[i].draw();
    v.recording = true;
    v.recorded.erase(v.recorded.begin(), v.recorded.begin() + static_cast<std::ptrdiff_t>(count));
    v.recorded_presented -= std::min(count, v.recorded_presented);
}

// Ends the recording: everything recorded is drawn, as if drawn at once.
static void stop_recording() {
    Video& v = video();
    if (!v.recording) return;
    draw_recorded(v.recorded.size());
    v.recording = false;
    v.frame_pending = false;
}

// The newest presented progress frame goes to the window once a display
// period has passed since the window last showed one.
static void show_pending_when_due() {
    Video& v = video();
    if (!v.initialised || !v.frame_pending || precise_ms() - v.last_show_ms < v.display_period_ms) return;
    draw_recorded(v.recorded_presented);
    copy_back_to_front();
    show_front();
    v.frame_pending = false;
}

// Renderers whose vsync can be switched without losing the target textures
// (Direct3D 9 resets its device for it, and the back buffer with it).
static bool vsync_switch_is_cheap(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    for (const char* name : {"opengl", "opengles2", "direct3d11", "direct3d12", "metal"})
        if (std::strcmp(info.name, name) == 0) return true;
    return false;
}

void refresh_window() {
    if (video().initialised) show_front();
}

// Keys pressed and released again between two looks at the keyboard (a
// quick tap within one frame) still count as down until the game has looked
// once; the keyboard state alone would lose them. A look while the key is
// still held uses the press up too. A press that no screen has looked at is
// forgotten once it is older than about two frame periods of wall time,
// whether or not frames were presented meanwhile: a tap made while the game
// waits (the pause after the result, the open-file dialog, a message box)
// never turns up later as a press on the next screen. A present that a busy
// machine held up beyond a frame period does not eat a tap made before it:
// that extra time does not count towards the tap's age.
enum Tap : unsigned char { NO_TAP, TAP_PENDING, TAP_SEEN };
static Tap taps[SDL_NUM_SCANCODES];
static Uint32 tap_time[SDL_NUM_SCANCODES];   // SDL ticks of the press
static Uint32 tap_stall[SDL_NUM_SCANCODES];  // present_stall_ms at the press
constexpr Uint32 TAP_LIFETIME_MS = 35;  // about two frame periods
static Uint32 present_stall_ms = 0;  // time presents took beyond a frame period, in all

bool scancode_down(SDL_Scancode sc) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool held = keys && keys[sc];
    if (taps[sc] == NO_TAP) return held;
    taps[sc] = TAP_SEEN;  // down for the rest of this frame, then over
    return true;
}

// The tap bookkeeping of a pump, after its events: seen taps are over,
// unread ones age out.
static void age_taps() {
    const Uint32 now = SDL_GetTicks();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (taps[sc] == TAP_PENDING) {
            const Uint32 age = (now - tap_time[sc]) - (present_stall_ms - tap_stall[sc]);
            if (static_cast<Sint32>(age) > static_cast<Sint32>(TAP_LIFETIME_MS)) taps[sc] = NO_TAP;
        } else if (taps[sc] == TAP_SEEN) {
            taps[sc] = NO_TAP;
        }
    }
}

int pump_events() {
    Video& v = video();
    // Told to end from outside (Ctrl+C, SIGTERM, SIGHUP): as a closed window.
    if (end_signalled()) v.closed = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return v.closed ? -1 : 0;
    bool redraw = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
            // A tap of the same key that was seen this frame starts anew.
            taps[e.key.keysym.scancode] = TAP_PENDING;
            tap_time[e.key.keysym.scancode] = e.key.timestamp;
            tap_stall[e.key.keysym.scancode] = present_stall_ms;
        } else if (e.type == SDL_QUIT) {
            v.closed = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) v.closed = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw = true;
        }
    }
    age_taps();
    // A window uncovered or resized between two presents (a long wait) shows
    // the last frame again rather than garbage.
    if (redraw && v.initialised && !v.closed) show_front();
    if (!v.closed) show_pending_when_due();
    reap_children();
    return v.closed ? -1 : 0;
}

static void release_video() {
    Video& v = video();
    if (v.front) SDL_DestroyTexture(v.front);
    if (v.back) SDL_DestroyTexture(v.back);
    if (v.renderer) SDL_DestroyRenderer(v.renderer);
    if (v.window) SDL_DestroyWindow(v.window);
    bool closed = v.closed;  // a closed window stays closed for the pump
    v = Video{};
    v.closed = closed;
    for (Tap& t : taps) t = NO_TAP;
}

// True for an OpenGL renderer that runs on a software rasteriser (Mesa's
// llvmpipe on a machine without a graphics driver, or on a virtual display).
// For the game's 640 x 480 picture SDL's own software renderer is faster
// than that, and it spares the rasteriser's code generator, some 60 MB held
// for the whole game.
static bool renderer_is_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(text, software)) return true;
    return false;
}

// True where no graphics driver can be reached (Linux without a device in
// /dev/dri: a server, a container, a virtual display), so that any OpenGL
// could only be a software rasteriser; the game then does not load one.
static bool no_graphics_device() {
#ifdef __linux__
    DIR* dir = opendir("/dev/dri");
    if (!dir) return true;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "card", 4) == 0 || std::strncmp(name, "renderD", 7) == 0) found = true;
    }
    closedir(dir);
    return !found;
#else
    return false;
#endif
}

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

static int fail_init(const char* what) {
    std::fprintf(stderr, "kit: %s: %s\n", what, SDL_GetError());
    release_video();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return -1;
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

void set_window_mode(bool windowed) { windowed_mode = windowed; }

void set_window_title(const char* title) {
    title_text = title ? title : "";
    if (!video().window) return;
    SDL_SetWindowTitle(video().window, title_text.c_str());
    write_title_properties(video().window, title_text);
}

int init() {
    Video& v = video();
    if (v.initialised) return 0;
    v.closed = false;
    // Ctrl+C in the console belongs to the game's own handler (or ends the
    // process), not to SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Images are stretched without smoothing, as the game's pictures expect.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
#ifdef _WIN32
    // The manifest makes the game aware of each monitor's scale: SDL then
    // sizes the window in the monitor's scale too, so 640 x 480 is not a
    // postage stamp on a 200 % display (the picture is scaled to fit).
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
#else
    // SDL's text on X11 (the title, its own message boxes) goes through the
    // locale's character set: the player's UTF-8 one, not the C default,
    // which cannot spell the Japanese title. Numbers keep the C format.
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || !std::strstr(ctype, "UTF-8")) std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
    std::set<std::string> libraries_before = loaded_libraries();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return fail_init("SDL_Init");
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) return fail_init("TTF_Init");

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!windowed_mode) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    v.window = SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_W,
                                SCREEN_H, flags);
    if (!v.window) return fail_init("SDL_CreateWindow");
    SDL_SetWindowMinimumSize(v.window, SCREEN_W / 4, SCREEN_H / 4);

    // SDL's software renderer draws into the window's own surface, not into
    // a texture of a hidden GL renderer.
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    if (no_graphics_device())
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else
        v.renderer = SDL_CreateRenderer(v.window, -1, accelerated);
    if (v.renderer && renderer_is_software_gl(v.renderer)) {
        SDL_DestroyRenderer(v.renderer);
        v.renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!v.renderer) v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!v.renderer) return fail_init("SDL_CreateRenderer");
    // After the renderer, which may have made the window anew: the title
    // properties in a type every window manager and tool reads.
    write_title_properties(v.window, title_text);
    keep_driver_libraries(libraries_before);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(v.renderer, &info);
    v.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A display much slower than 60 Hz would slow the whole game down with
    // it; the timer paces such displays instead.
    SDL_DisplayMode mode{};
    if (v.vsync && SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate > 0 &&
        mode.refresh_rate < 59) {
        SDL_RenderSetVSync(v.renderer, 0);
        v.vsync = false;
    }

    if (SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate > 0)
        v.display_period_ms = 1000.0 / mode.refresh_rate;

    v.front = make_target(v.renderer);
    v.back = make_target(v.renderer);
    if (!v.front || !v.back) return fail_init("back buffer");
    SDL_SetRenderTarget(v.renderer, v.back);

    // The game reads raw keys; no input method should catch them.
    SDL_StopTextInput();
    v.initialised = true;
    open_sound();  // no sound is no failure: the game then plays silently
    return 0;
}

int set_draw_target_back() {
    Video& v = video();
    if (!v.initialised) return -1;
    return SDL_SetRenderTarget(v.renderer, v.back) == 0 ? 0 : -1;
}

int shutdown() {
    shutdown_sound();
    shutdown_text();
    shutdown_images();
    reap_children();
    release_video();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int pump_messages() { return pump_events(); }

int clear_screen() {
    Video& v = video();
    if (!v.initialised) return -1;
    if (v.recording) {
        // What was drawn before no longer matters, nor does a progress
        // frame that the window did not get to show: a newer one begins.
        v.recorded.clear();
        v.recorded_presented = 0;
        v.frame_pending = false;
        record_draw([] { clear_screen(); });
        return 0;
    }
    SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    return SDL_RenderClear(v.renderer) == 0 ? 0 : -1;
}

int present() {
    Video& v = video();
    if (!v.initialised) return 0;
    const Uint32 present_start = SDL_GetTicks();
    if (v.vsync_paused) {
        SDL_RenderSetVSync(v.renderer, 1);
        v.vsync_paused = false;
    }
    ++frames_given;
    stop_recording();
    copy_back_to_front();
    show_front();

    // 60 Hz pacing. With a working vsync at 60 Hz the present above already
    // waited and this waits for nothing; where vsync is missing (software
    // renderer, virtual displays) or the display is faster, the timer holds
    // each frame to 1/60 s. A frame that came late resets the schedule
    // instead of rushing the next ones.
    const double period = 1000.0 / 60.0;
    double now = precise_ms();
    if (v.next_frame_ms > 0.0 && now < v.next_frame_ms - 1.0) {
        SDL_Delay(static_cast<Uint32>(v.next_frame_ms - now));
        while (precise_ms() < v.next_frame_ms - 0.2) SDL_Delay(0);
        now = precise_ms();
        ++pacing_waits;
    }
    if (v.next_frame_ms > 0.0 && now - v.next_frame_ms < period)
        v.next_frame_ms += period;
    else
        v.next_frame_ms = now + period;
    const Uint32 present_took = SDL_GetTicks() - present_start;
    if (present_took > 17) present_stall_ms += present_took - 17;
    return 0;
}

int present_progress() {
    Video& v = video();
    if (!v.initialised) return 0;
    // Nothing here may wait for the display: not the 60 Hz pacing of
    // present, and not the renderer's vsync either while progress comes.
    if (v.vsync && !v.vsync_paused && vsync_switch_is_cheap(v.renderer) && SDL_RenderSetVSync(v.renderer, 0) == 0)
        v.vsync_paused = true;
    // The frame is shown when the window is due to show one, here or at a
    // later pump; until then it is only a record of its drawing, and one
    // that a newer frame replaces first is never drawn at all.
    ++frames_given;
    v.recording = true;
    v.recorded_presented = v.recorded.size();
    v.frame_pending = true;
    show_pending_when_due();
    return 0;
}

int wait_ms(int ms) {
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (pump_events() == -1) return -1;
        Uint64 now = SDL_GetTicks64();
        if (now >= end) return 0;
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(end - now, 5)));
    }
}

#ifndef _WIN32  // the Windows build has its own (kit/win)
void sleep_ms(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}
#endif

int clock_ms() { return static_cast<int>(SDL_GetTicks64()); }

int key_down(int scan_code) {
    switch (scan_code) {
    case KEY_ESCAPE: return scancode_down(SDL_SCANCODE_ESCAPE);
    case KEY_RETURN: return scancode_down(SDL_SCANCODE_RETURN) || scancode_down(SDL_SCANCODE_KP_ENTER);
    case KEY_SPACE: return scancode_down(SDL_SCANCODE_SPACE);
    case KEY_UP: return scancode_down(SDL_SCANCODE_UP);
    case KEY_DOWN: return scancode_down(SDL_SCANCODE_DOWN);
    case KEY_LEFT: return scancode_down(SDL_SCANCODE_LEFT);
    case KEY_RIGHT: return scancode_down(SDL_SCANCODE_RIGHT);
    case KEY_Z: return scancode_down(SDL_SCANCODE_Z);
    case KEY_X: return scancode_down(SDL_SCANCODE_X);
    default: return 0;
    }
}

int random_int(int max) {
    static std::mt19937 engine(static_cast<unsigned>(
        std::chrono::system_clock::now().time_since_epoch().count() ^
        std::chrono::steady_clock::now().time_since_epoch().count()));
    if (max <= 0) return 0;
    return std::uniform_int_distribution<int>(0, max)(engine);
}

#ifdef _WIN32
// The desktop services (kit/win) want the window's HWND, as the owner of
// their dialogs.
std::intptr_t main_window() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!video().window || !SDL_GetWindowWMInfo(video().window, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
        return 0;
    return reinterpret_cast<std::intptr_t>(info.info.win.window);
}
#else
std::intptr_t main_window() { return reinterpret_cast<std::intptr_t>(video().window); }
#endif

}  // namespace kit

namespace kit::sdl_test {

PictureRect picture_in_window(int window_w, int window_h) {
    bool whole = false;
    SDL_Rect r = kit::sdl::picture_rect(window_w, window_h, &whole);
    return PictureRect{r.x, r.y, r.w, r.h, whole};
}

FrameCounts frame_counts() {
    using namespace kit::sdl;
    return FrameCounts{frames_given, frames_shown, frame_shown_last == frames_given, pacing_waits};
}

std::vector<std::uint32_t> read_front_buffer() {
    Video& v = video();
    std::vector<std::uint32_t> pixels;
    if (!v.initialised) return pixels;
    pixels.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    SDL_SetRenderTarget(v.renderer, v.front);
    if (SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), SCREEN_W * 4) != 0)
        pixels.clear();
    SDL_SetRenderTarget(v.renderer, v.back);
    return pixels;
}

std::vector<std::uint32_t> read_back_buffer() {
    Video& v = video();
    std::vector<std::uint32_t> pixels;
    if (!v.initialised) return pixels;
    if (v.recording) {  // what the back buffer holds by now
        v.recorded_presented = 0;
        draw_recorded(v.recorded.size());
    }
    pixels.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    SDL_SetRenderTarget(v.renderer, v.back);
    if (SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), SCREEN_W * 4) != 0)
        pixels.clear();
    return pixels;
}

}  // namespace kit::sdl_test
