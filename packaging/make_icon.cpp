// Build-time maker of the desktop icon: the square around the title
// lettering of the title picture, scaled down by area averaging into a
// 256 x 256 tile with rounded corners.
//
//   make_icon <title picture (Resorce/TOP.png)> <icon.png>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int ICON_SIZE = 256;
constexpr float CORNER_RADIUS = 44.0f;

// How much of the tile's pixel (x, y) lies inside the rounded square,
// sampled 4 x 4 times for a smooth edge.
float corner_coverage(int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
            const float cx = std::clamp(px, CORNER_RADIUS, ICON_SIZE - CORNER_RADIUS);
            const float cy = std::clamp(py, CORNER_RADIUS, ICON_SIZE - CORNER_RADIUS);
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= CORNER_RADIUS * CORNER_RADIUS) ++inside;
        }
    return static_cast<float>(inside) / 16.0f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <TOP.png> <icon.png>\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* top = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!top || top->w < 64 || top->h < 64) {
        std::fprintf(stderr, "make_icon: unusable picture %s\n", argv[1]);
        return 1;
    }

    // The square: the picture's full height, centred on the lettering
    // (which sits a little right of the middle).
    const int side = std::min(top->w, top->h);
    const int left = std::clamp(top->w / 2 + top->w / 96 - side / 2, 0, top->w - side);
    const int upper = (top->h - side) / 2;
    const float step = static_cast<float>(side) / ICON_SIZE;

    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, ICON_SIZE, ICON_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        std::fprintf(stderr, "make_icon: %s\n", SDL_GetError());
        return 1;
    }
    SDL_LockSurface(top);
    SDL_LockSurface(icon);
    auto source = [&](int x, int y) {
        return static_cast<const Uint8*>(top->pixels) + static_cast<std::size_t>(upper + y) * top->pitch +
               static_cast<std::size_t>(left + x) * 4;
    };
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) {
            // Area average of the source pixels under this icon pixel, each
            // weighted by how much of it the icon pixel covers.
            const float x0 = x * step, x1 = (x + 1) * step, y0 = y * step, y1 = (y + 1) * step;
            float sum[3] = {0, 0, 0}, weight = 0;
            for (int sy = static_cast<int>(y0); sy < std::min(static_cast<int>(std::ceil(y1)), side); ++sy) {
                const float wy = std::min(y1, sy + 1.0f) - std::max(y0, static_cast<float>(sy));
                for (int sx = static_cast<int>(x0); sx < std::min(static_cast<int>(std::ceil(x1)), side); ++sx) {
                    const float w = wy * (std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx)));
                    const Uint8* p = source(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
                    weight += w;
                }
            }
            Uint8* out = static_cast<Uint8*>(icon->pixels) + static_cast<std::size_t>(y) * icon->pitch +
                         static_cast<std::size_t>(x) * 4;
            for (int c = 0; c < 3; ++c) out[c] = static_cast<Uint8>(std::lround(sum[c] / weight));
            out[3] = static_cast<Uint8>(std::lround(255.0f * corner_coverage(x, y)));
        }
    SDL_UnlockSurface(icon);
    SDL_UnlockSurface(top);

    const int saved = IMG_SavePNG(icon, argv[2]);
    if (saved != 0) std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], IMG_GetError());
    SDL_FreeSurface(icon);
    SDL_FreeSurface(top);
    return saved == 0 ? 0 : 1;
}
