// The drawing state that images, boxes and text all honour (draw_state.cpp).
#pragma once

#include <SDL.h>

#include "kit/common/draw_rules.h"

namespace kit::sdl {

// Drawing state set by set_brightness / set_blend_mode.
struct DrawState {
    int bright_r = rules::START_BRIGHTNESS, bright_g = rules::START_BRIGHTNESS, bright_b = rules::START_BRIGHTNESS;
    int blend_mode = rules::START_BLEND_MODE;
    int blend_param = rules::START_BLEND_PARAM;
};
DrawState& draw_state();

// How the game's blend mode draws: SDL's blend mode and the opacity.
struct Blend {
    SDL_BlendMode mode;
    Uint8 alpha;
};
// The blend of the drawing state now; `unblended` is SDL's mode for no
// blending (drawn at full opacity).
Blend blend_now(SDL_BlendMode unblended);

// Applies the blend mode and brightness to a texture about to be drawn.
// `transparent`: the texture's own alpha counts (text, transparent images).
void apply_texture_state(SDL_Texture* texture, bool transparent);

}  // namespace kit::sdl
