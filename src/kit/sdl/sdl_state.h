// The name sound.cpp still includes, for SDL and the platform's verbs: the
// SDL backend's state now lives with the file that owns it (window.h,
// buffers.h, pacing.h, progress_frames.h, draw_state.h, key_taps.h,
// text_state.h), and sound.cpp's own verbs are in sound.h. Once sound.cpp
// includes sound.h in its place, this header goes.
#pragma once

#include <SDL.h>

#include "kit/platform.h"
