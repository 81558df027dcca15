// The converter's plain wait of the Windows build: Sleep, which serves no
// window messages, in place of the SDL backend's sleep_ms (window.cpp), which
// steps aside on Windows.
#include "kit/kit.h"

#include "kit/win/windows_api.h"

namespace kit {

void sleep_ms(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

}  // namespace kit
