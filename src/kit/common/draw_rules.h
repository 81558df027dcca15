// How the kit takes the drawing and sound values the game hands it. Both
// backends follow these rules, so what the headless kit records for a test
// is what the game's window draws.
#pragma once

#include "kit/kit.h"

namespace kit::rules {

// Colour channels, brightness and blend parameters: 0..255, values outside
// are held at the nearer end.
constexpr int clamp_byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// A blend mode the kit does not know draws without blending.
constexpr int blend_mode(int mode) { return mode == BLEND_ALPHA || mode == BLEND_ADDITIVE ? mode : BLEND_NONE; }
constexpr int MAX_FONT_SIZE = 512;
// Font sizes below 1 draw at 1; the largest is MAX_FONT_SIZE.
constexpr int font_size(int size) { return size < 1 ? 1 : size > MAX_FONT_SIZE ? MAX_FONT_SIZE : size; }
constexpr int font_thickness(int thickness) { return thickness < 0 ? 0 : thickness > 9 ? 9 : thickness; }
// Sound volumes 0..255.
constexpr int volume(int v) { return clamp_byte(v); }
// Only a rectangle with width and height shows anything (the corners may
// come in either order).
constexpr bool has_area(int x1, int y1, int x2, int y2) { return x1 != x2 && y1 != y2; }

// The drawing state when the kit starts.
constexpr int START_BRIGHTNESS = 255;
constexpr int START_BLEND_MODE = BLEND_NONE;
constexpr int START_BLEND_PARAM = 255;
constexpr const char* START_FONT_FACE = "";
constexpr int START_FONT_TYPE = FONT_NORMAL;
constexpr int START_FONT_SIZE = 16;
constexpr int START_FONT_THICKNESS = 6;

}  // namespace kit::rules
