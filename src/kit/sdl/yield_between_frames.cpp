// Long work between frames: on the desktop the window needs nothing from the
// game's thread meanwhile (the browser build has its own, in kit/web).
#include "kit/kit.h"

#ifndef __EMSCRIPTEN__
namespace kit {
void yield_between_frames() {}
}  // namespace kit
#endif
