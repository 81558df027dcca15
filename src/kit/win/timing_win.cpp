// The converter's plain wait of the Windows build: Sleep, which serves no
// window messages, in place of the SDL backend's sleep_ms (window.cpp), which
// steps aside on Windows.
#include "kit/kit.h"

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

namespace kit {

void sleep_ms(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

}  // namespace kit
