// Which renderer draws the game: the display's own accelerated one with
// vsync where a graphics driver is there (on Windows one whose vsync can be
// switched, Direct3D 11 first), SDL's software renderer where any OpenGL
// could only be a software rasteriser; and whether its vsync can be switched
// off for the analysis' progress frames.
#include "kit/sdl/sdl_state.h"

#ifndef _WIN32
#include <dirent.h>
#else
#include "kit/win/graphics_device.h"
#endif

#include <cstring>

namespace kit::sdl {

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
// /dev/dri: a server, a container, a virtual display; the same under Wine,
// which draws Direct3D with that OpenGL), so that any OpenGL could only be a
// software rasteriser; the game then does not load one.
static bool no_graphics_device() {
#ifdef _WIN32
    return win::wine_without_graphics_device();
#elif defined(__linux__)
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

// Renderers whose vsync can be switched without losing the target textures
// (Direct3D 9 resets its device for it, and the back buffer with it).
static const char* const cheap_vsync_switch[] = {"direct3d11", "direct3d12", "opengl", "opengles2", "metal"};

bool vsync_switch_is_cheap(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    for (const char* name : cheap_vsync_switch)
        if (std::strcmp(info.name, name) == 0) return true;
    return false;
}

#ifdef _WIN32
// A renderer that cannot switch vsync cheaply switches it off at once, while
// it has no target textures to lose: the game then keeps its 60 Hz by the
// timer, and no progress frame ever waits for the display.
static SDL_Renderer* without_costly_vsync(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer && !vsync_switch_is_cheap(renderer) && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC))
        SDL_RenderSetVSync(renderer, 0);
    return renderer;
}
#endif

// The display's accelerated renderer. On Windows SDL's first choice would be
// Direct3D 9, whose vsync cannot be switched off for the analysis' progress
// frames without losing the back buffer: there the renderers that can switch
// it come first, Direct3D 11 before the others, and SDL's own order after
// them.
static SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags) {
#ifdef _WIN32
    for (const char* wanted : cheap_vsync_switch)
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name || std::strcmp(info.name, wanted) != 0)
                continue;
            if (SDL_Renderer* renderer = SDL_CreateRenderer(window, i, flags)) return renderer;
        }
    return without_costly_vsync(SDL_CreateRenderer(window, -1, flags));
#else
    return SDL_CreateRenderer(window, -1, flags);
#endif
}

SDL_Renderer* open_renderer(SDL_Window* window) {
    // SDL's software renderer draws into the window's own surface, not into
    // a texture of a hidden GL renderer.
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
#ifdef _WIN32
    // A renderer named in SDL_RENDER_DRIVER (a player's or a test's choice)
    // is taken as it is, with vsync where it can switch it cheaply.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && *named)
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated)) return without_costly_vsync(renderer);
#endif
    SDL_Renderer* renderer = nullptr;
    if (no_graphics_device())
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else
        renderer = open_accelerated(window, accelerated);
    if (renderer && renderer_is_software_gl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    return renderer;
}

SDL_Texture* make_target(SDL_Renderer* renderer) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, SCREEN_W, SCREEN_H);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, t);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return t;
}

}  // namespace kit::sdl
