// The message boxes on Windows: the process's visible dialog windows
// (class "#32770"), each answered with its OK button as soon as it shows.
#include <windows.h>

#include "failures/real_kit/box_closer.h"

namespace {

BOOL CALLBACK close_if_box(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t cls[16] = {};
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && GetClassNameW(window, cls, 16) &&
        lstrcmpW(cls, L"#32770") == 0)
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

DWORD WINAPI close_message_boxes(LPVOID) {
    for (;;) {
        EnumWindows(close_if_box, 0);
        Sleep(50);
    }
}

}  // namespace

void start_closing_message_boxes() {
    if (HANDLE thread = CreateThread(nullptr, 0, close_message_boxes, nullptr, 0, nullptr)) CloseHandle(thread);
}

// A box is told from the game's window by its class.
void note_game_window() {}
void note_box_asked(bool) {}
