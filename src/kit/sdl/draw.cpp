// Drawing into the back buffer: the clear, PNG images drawn stretched, and
// boxes, each in the drawing state (draw_state.h).
#include "kit/sdl/draw.h"

#include "kit/kit.h"
#include "kit/common/draw_rules.h"
#include "kit/platform.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/draw_state.h"
#include "kit/sdl/progress_frames.h"
#include "kit/sdl/window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <unordered_map>

namespace kit::sdl {

struct Image {
    SDL_Texture* texture = nullptr;  // the picture as loaded
    SDL_Texture* opaque = nullptr;   // the same with every alpha at 255, only when the picture has alpha
    std::string late_file;           // a picture still on its way (the browser's page): loaded when first drawn
};

// The images loaded, by handle.
struct Images {
    std::unordered_map<int, Image> by_handle;
    int next = 1;  // the handle of the next image loaded
};

static Images& images() {
    static Images m;
    return m;
}

static void free_image(Image& image) {
    if (image.texture) SDL_DestroyTexture(image.texture);
    if (image.opaque) SDL_DestroyTexture(image.opaque);
    image = Image{};
}

static void free_all_images() {
    for (auto& [handle, image] : images().by_handle) free_image(image);
    images().by_handle.clear();
}

void shutdown_images() {
    free_all_images();
    images().next = 1;  // a new start hands out handles from 1 again
    draw_state() = DrawState{};
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

namespace {

// The picture of FILE as textures; false when it cannot be loaded.
bool decode_image(const std::string& file, Image& image) {
    Window& v = window();
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        std::fprintf(stderr, "kit: cannot load image %s: %s\n", file.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return false;

    image.texture = SDL_CreateTextureFromSurface(v.renderer, surface);
    bool has_alpha = false;
    if (SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < surface->h && !has_alpha; ++y) {
            const Uint32* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    has_alpha = true;
                    break;
                }
        }
        if (has_alpha) {
            for (int y = 0; y < surface->h; ++y) {
                Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < surface->w; ++x) row[x] |= 0xFF000000u;
            }
        }
        SDL_UnlockSurface(surface);
    }
    if (has_alpha) image.opaque = SDL_CreateTextureFromSurface(v.renderer, surface);
    SDL_FreeSurface(surface);
    if (!image.texture || (has_alpha && !image.opaque)) {
        free_image(image);
        return false;
    }
    return true;
}

// A picture that was on its way, once it is there; one that does not come
// stays empty and draws nothing, as a picture that could not be loaded.
void bring_late_picture(Image& image) {
    std::string file;
    file.swap(image.late_file);
    if (wait_for_picture(file)) decode_image(file, image);
}

}  // namespace

int load_image(const char* path) try {
    Window& v = window();
    if (!v.initialised || !path) return -1;
    Image image;
    std::string file = native_path(path);
    if (picture_on_its_way(file))
        image.late_file = file;
    else if (!decode_image(file, image))
        return -1;
    int handle = images().next++;
    try {
        images().by_handle[handle] = image;
    } catch (const std::bad_alloc&) {
        free_image(image);
        return -1;
    }
    return handle;
} catch (const std::bad_alloc&) {
    return -1;  // no memory for the file's name
}

// Without memory to record it, an operation is left out of this frame; the
// next frame draws it again.
void draw_image_stretched(int x1, int y1, int x2, int y2, int image, bool transparent) try {
    if (recorded_instead([=] { draw_image_stretched(x1, y1, x2, y2, image, transparent); })) return;
    Window& v = window();
    auto& loaded = images().by_handle;
    auto it = loaded.find(image);
    if (!v.initialised || it == loaded.end()) return;
    if (!it->second.late_file.empty()) bring_late_picture(it->second);
    const Image& img = it->second;
    if (!img.texture) return;
    bring_back_up_to_date();
    SDL_Texture* texture = (!transparent && img.opaque) ? img.opaque : img.texture;
    apply_texture_state(texture, transparent);
    // Corners given the other way round mirror the picture.
    int flip = SDL_FLIP_NONE;
    if (x2 < x1) {
        std::swap(x1, x2);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        flip |= SDL_FLIP_VERTICAL;
    }
    if (!rules::has_area(x1, y1, x2, y2)) return;
    SDL_Rect dst{x1, y1, x2 - x1, y2 - y1};
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(v.renderer, texture, nullptr, &dst);
    else
        SDL_RenderCopyEx(v.renderer, texture, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
} catch (const std::bad_alloc&) {
}

void draw_box(int x1, int y1, int x2, int y2, std::uint32_t color, bool filled) try {
    if (recorded_instead([=] { draw_box(x1, y1, x2, y2, color, filled); })) return;
    Window& v = window();
    if (!v.initialised) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (!rules::has_area(x1, y1, x2, y2)) return;
    bring_back_up_to_date();
    const DrawState& s = draw_state();
    int r = static_cast<int>((color >> 16) & 0xFF) * s.bright_r / 255;
    int g = static_cast<int>((color >> 8) & 0xFF) * s.bright_g / 255;
    int b = static_cast<int>(color & 0xFF) * s.bright_b / 255;
    const Blend blend = blend_now(SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(v.renderer, blend.mode);
    SDL_SetRenderDrawColor(v.renderer, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                           blend.alpha);
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (filled)
        SDL_RenderFillRect(v.renderer, &rect);
    else
        SDL_RenderDrawRect(v.renderer, &rect);
} catch (const std::bad_alloc&) {
}

int clear_screen() {
    Window& v = window();
    if (!v.initialised) return -1;
    if (recording_frame()) {
        // What was recorded before this clear no longer shows.
        restart_recording();
        record_draw([] { clear_screen(); });
        return 0;
    }
    drawing_covers_back();
    SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    return SDL_RenderClear(v.renderer) == 0 ? 0 : -1;
}

int delete_image(int image) {
    auto& loaded = images().by_handle;
    auto it = loaded.find(image);
    if (it == loaded.end()) return -1;
    free_image(it->second);
    loaded.erase(it);
    return 0;
}

void delete_all_images() { free_all_images(); }

}  // namespace kit
