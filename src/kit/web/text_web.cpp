// The text verb of the browser build (kit/platform.h): every text is drawn
// by the browser's own text stack with the device's faces (text_canvas.js,
// font_files.js), which falls back to whatever face of the device has a
// character, shapes it and puts it in reading order. The picture comes back
// as ARGB8888 pixels, placed as the kit's own SDL_ttf picture is.
#include "kit/platform.h"
#include "kit/sdl/text_state.h"
#include "kit/web/frame_waits.h"

#include <emscripten.h>

#include <cstdio>

namespace {

// 1 when a text of that kind (0 gothic, 1 mincho) may be drawn now; 0 while
// the page's own face for a device without Japanese faces is on its way.
EM_JS(int, sonabel_text_faces_ready, (int kind), { return sonabelFaces.ready(kind) ? 1 : 0; });

// Draws the text and keeps its picture; out: width, height, offset, missing.
EM_JS(void, sonabel_text_draw,
      (int kind, const char* text, int size, int bold, int edge, unsigned color, unsigned edge_color, int* out), {
          var made = sonabelTextCanvas.draw(kind, UTF8ToString(text), size, !!bold, !!edge, color, edge_color);
          HEAP32[out >> 2] = made.width;
          HEAP32[(out >> 2) + 1] = made.height;
          HEAP32[(out >> 2) + 2] = made.offset;
          HEAP32[(out >> 2) + 3] = made.missing;
      });

// The kept picture into pixels of that pitch.
EM_JS(void, sonabel_text_copy, (void* pixels, int pitch), { sonabelTextCanvas.copy(pixels, pitch); });

constexpr int WAIT_STEP_MS = 50;

void wait_for_faces(int kind) {
    if (sonabel_text_faces_ready(kind)) return;
    std::fprintf(stderr, "kit: a text waits for the page's own %s face\n", kind ? "mincho" : "gothic");
    while (!sonabel_text_faces_ready(kind)) kit::web::sleep(WAIT_STEP_MS);
}

}  // namespace

namespace kit::sdl {

SDL_Surface* text_picture(const TextLook& look, const std::string& text, int* offset, int* missing) {
    int kind = serif_like(look.face) ? 1 : 0;
    wait_for_faces(kind);
    int made[4] = {0, 0, 0, 0};
    sonabel_text_draw(kind, text.c_str(), look.size, look.bold, look.edge, look.color, look.edge_color, made);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, made[0], made[1], 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        sonabel_text_copy(nullptr, 0);  // lets the picture go
        return nullptr;
    }
    sonabel_text_copy(surface->pixels, surface->pitch);
    *offset = made[2];
    *missing = made[3];
    return surface;
}

}  // namespace kit::sdl
