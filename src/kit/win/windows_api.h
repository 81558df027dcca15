// <windows.h> as the Windows side of the kit takes it: the lean set of
// declarations, and no min/max macros over the standard library's.
#pragma once

#ifndef _WIN32
#error "kit/win is the desktop part of the Windows build"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
