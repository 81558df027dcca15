// The graphics device under Wine (graphics_device.h): Wine is told by the
// function its ntdll adds, and its \\?\unix\ paths reach the host's own
// files, where /dev/dri lists the graphics devices as on Linux.
#include "kit/win/graphics_device.h"

#include "kit/win/windows_api.h"

#include <cwchar>

namespace kit::win {

static bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool wine_without_graphics_device() {
    if (!under_wine()) return false;
    WIN32_FIND_DATAW entry;
    HANDLE dir = FindFirstFileW(L"\\\\?\\unix\\dev\\dri\\*", &entry);
    if (dir == INVALID_HANDLE_VALUE) return true;
    bool found = false;
    do {
        if (std::wcsncmp(entry.cFileName, L"card", 4) == 0 || std::wcsncmp(entry.cFileName, L"renderD", 7) == 0)
            found = true;
    } while (!found && FindNextFileW(dir, &entry));
    FindClose(dir);
    return !found;
}

}  // namespace kit::win
