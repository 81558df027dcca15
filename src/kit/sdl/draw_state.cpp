// The drawing state that images, boxes and text all honour: brightness and
// blend mode, and how they map onto SDL's blending.
#include "kit/sdl/draw_state.h"

#include "kit/kit.h"

namespace kit::sdl {

DrawState& draw_state() {
    static DrawState s;
    return s;
}

using rules::clamp_byte;

Blend blend_now(SDL_BlendMode unblended) {
    const DrawState& s = draw_state();
    const Uint8 param = static_cast<Uint8>(clamp_byte(s.blend_param));
    switch (s.blend_mode) {
    case BLEND_ALPHA: return {SDL_BLENDMODE_BLEND, param};
    case BLEND_ADDITIVE: return {SDL_BLENDMODE_ADD, param};
    default: return {unblended, 255};
    }
}

void apply_texture_state(SDL_Texture* texture, bool transparent) {
    const DrawState& s = draw_state();
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(s.bright_r), static_cast<Uint8>(s.bright_g),
                           static_cast<Uint8>(s.bright_b));
    // No blending: an opaque copy; a transparent draw still leaves out what
    // the picture's own alpha leaves out, at no extra opacity.
    const Blend blend = blend_now(transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(texture, blend.mode);
    SDL_SetTextureAlphaMod(texture, blend.alpha);
}

}  // namespace kit::sdl

namespace kit {
using namespace kit::sdl;

void set_brightness(int r, int g, int b) {
    DrawState& s = draw_state();
    s.bright_r = clamp_byte(r);
    s.bright_g = clamp_byte(g);
    s.bright_b = clamp_byte(b);
}

void set_blend_mode(int mode, int param) {
    DrawState& s = draw_state();
    s.blend_mode = rules::blend_mode(mode);
    s.blend_param = clamp_byte(param);
}

}  // namespace kit
