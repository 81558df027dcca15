// Whether the Windows game has a graphics device to draw with, where the
// system can tell.
#pragma once

namespace kit::win {

// True when the game runs under Wine on a machine whose own system has no
// graphics device (no card or render node in its /dev/dri: a server, a
// container, a virtual display). Wine draws Direct3D and OpenGL with that
// system's OpenGL, which there can only be a software rasteriser, slower for
// the game's 640 x 480 picture than SDL's own software renderer. False on
// Windows itself and under Wine with a graphics device.
bool wine_without_graphics_device();

}  // namespace kit::win
