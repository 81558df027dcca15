// Which renderer draws the game: the display's own accelerated one with
// vsync where a graphics driver is there (on Windows one whose vsync can be
// switched, Direct3D 11 first), SDL's software renderer where any OpenGL
// could only be a software rasteriser; and whether its vsync can be switched
// off for the analysis' progress frames.
#include "kit/sdl/renderer.h"

#include "kit/platform.h"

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

// Renderers whose vsync can be switched without losing the target textures
// (Direct3D 9 resets its device for it, and the back buffer with it).
static const char* const cheap_vsync_switch[] = {"direct3d11", "direct3d12", "opengl", "opengles2", "metal"};

std::span<const char* const> cheap_vsync_renderers() { return cheap_vsync_switch; }

bool vsync_switch_is_cheap(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    for (const char* name : cheap_vsync_switch)
        if (std::strcmp(info.name, name) == 0) return true;
    return false;
}

SDL_Renderer* open_renderer(SDL_Window* window) {
    // SDL's software renderer draws into the window's own surface, not into
    // a texture of a hidden GL renderer.
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    if (SDL_Renderer* renderer = open_named_renderer(window, accelerated)) return renderer;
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

}  // namespace kit::sdl
