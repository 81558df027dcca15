// The images (draw.cpp): what shut-down calls.
#pragma once

namespace kit::sdl {

// Frees every image and starts the drawing state afresh (shut-down).
void shutdown_images();

}  // namespace kit::sdl
