// Desktop services of the Windows build: message boxes, the open-file
// dialog and opening a file with its program.
//
// kit/win is the Windows build's platform folder, as kit/linux is the Linux
// build's: platform_win.cpp says where each platform verb of kit/platform.h
// lives. A Windows build adds src/kit/win whole and sonabel.rc to the
// shared SDL code and links comdlg32, winmm, shell32, ole32 and user32.
//
// Texts cross to Windows through the wide (W) functions, converted from and
// to the game's UTF-8 (win_text.h).
#include "kit/kit.h"

// The kit names some values as Windows does; they must agree. Taken here,
// before the Windows headers turn those names into macros.
namespace {
constexpr unsigned kit_mb_ok = kit::MB_OK;
constexpr unsigned kit_mb_iconerror = kit::MB_ICONERROR;
constexpr unsigned kit_ofn_pathmustexist = kit::OFN_PATHMUSTEXIST;
constexpr unsigned kit_ofn_filemustexist = kit::OFN_FILEMUSTEXIST;
constexpr unsigned kit_ofn_nochangedir = kit::OFN_NOCHANGEDIR;
constexpr unsigned kit_ctrl_c_event = kit::CTRL_C_EVENT;
constexpr unsigned kit_ctrl_close_event = kit::CTRL_CLOSE_EVENT;
constexpr unsigned kit_ctrl_logoff_event = kit::CTRL_LOGOFF_EVENT;
constexpr unsigned kit_ctrl_shutdown_event = kit::CTRL_SHUTDOWN_EVENT;
}  // namespace

#include "kit/win/win_text.h"

#include "kit/win/windows_api.h"
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

static_assert(kit_mb_ok == MB_OK && kit_mb_iconerror == MB_ICONERROR);
static_assert(kit_ofn_pathmustexist == OFN_PATHMUSTEXIST && kit_ofn_filemustexist == OFN_FILEMUSTEXIST &&
              kit_ofn_nochangedir == OFN_NOCHANGEDIR);
static_assert(kit_ctrl_c_event == CTRL_C_EVENT);
static_assert(kit_ctrl_close_event == CTRL_CLOSE_EVENT);
static_assert(kit_ctrl_logoff_event == CTRL_LOGOFF_EVENT && kit_ctrl_shutdown_event == CTRL_SHUTDOWN_EVENT);

namespace kit::win {

std::wstring widen(const char* text) {
    if (!text || !*text) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n) - 1);  // without the terminator
    return out;
}

std::string narrow(const wchar_t* text) {
    if (!text || !*text) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n) - 1);
    return out;
}

void copy_utf8(const std::string& text, char* out, unsigned size) {
    if (!out || size == 0) return;
    std::size_t n = text.size();
    if (n > size - 1) {
        n = size - 1;
        // Step back over the continuation bytes of a character cut in two.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The game window as the dialog's owner. main_window() answers the window's
// HWND; anything that is not a live window gives way to this thread's
// active window.
static HWND owner_window() {
    HWND owner = reinterpret_cast<HWND>(main_window());
    if (owner && IsWindow(owner)) return owner;
    return GetActiveWindow();
}

// The caption for the kit's own messages: the game window's title.
static std::string own_caption() {
    HWND owner = owner_window();
    wchar_t title[256] = {};
    if (owner && GetWindowTextW(owner, title, 256) > 0) return narrow(title);
    return "Error";
}

}  // namespace kit::win

namespace kit {
using namespace kit::win;

int message_box(const char* text, const char* caption, unsigned flags) try {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    // Also on standard error, where there is one (a console, a log).
    write_error_now(c);
    write_error_now(": ");
    write_error_now(t);
    write_error_now("\n");
    // MessageBoxW answers the button pressed, or 0 when it could not show.
    return MessageBoxW(nullptr, widen(t).c_str(), widen(c).c_str(), flags) != 0 ? 1 : 0;
} catch (const std::bad_alloc&) {
    // The text has gone to standard error all the same.
    return 0;
}

bool choose_open_file(std::string& path, const FileFilter* filters, int filter_count, int selected_filter,
                      unsigned flags) try {
    // "mp3ファイル\0*.mp3\0wavファイル\0*.wav\0\0": name and pattern of each
    // filter, each ended by a zero, and a zero to end the list.
    std::wstring filter_text;
    for (int i = 0; filters && i < filter_count; ++i) {
        filter_text += widen(filters[i].name);
        filter_text.push_back(L'\0');
        filter_text += widen(filters[i].pattern);
        filter_text.push_back(L'\0');
    }
    filter_text.push_back(L'\0');

    // Room for the longest path Windows knows; the initial name as given
    // ("*.mp3"), cut to fit.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initial = widen(path.c_str());
    initial.copy(file.data(), std::min(initial.size(), file.size() - 1));

    OPENFILENAMEW ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_window();
    ofn.lpstrFilter = filter_count > 0 && filters ? filter_text.c_str() : nullptr;
    ofn.nFilterIndex = selected_filter >= 1 && selected_filter <= filter_count ? static_cast<DWORD>(selected_filter) : 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = flags;
    // While the dialog is up its own loop serves the game window's messages.
    if (GetOpenFileNameW(&ofn)) {
        path = narrow(file.data());
        return !path.empty();
    }
    // Cancel is no error. Anything else the player is told.
    const DWORD error = CommDlgExtendedError();
    if (error != 0) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "ファイルを選ぶダイアログを表示できません (エラー 0x%04lX)。\n"
                      "The file dialog could not be shown (error 0x%04lX).",
                      static_cast<unsigned long>(error), static_cast<unsigned long>(error));
        message_box(text, own_caption().c_str(), MB_OK | MB_ICONERROR);
    }
    return false;
} catch (const std::bad_alloc&) {
    message_box("ファイルを選ぶダイアログを表示できません (メモリが足りません)。\n"
                "No file dialog could be shown: out of memory.",
                "Error", MB_OK | MB_ICONERROR);
    return false;
}

// Without memory the file is not opened (its outcome is not reported).
void shell_open(const char* path) try {
    if (!path || !*path) return;
    const std::wstring file = widen(native_path(path).c_str());
    // Some file handlers are COM objects: the shell wants COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    if (result <= 32) {
        char text[64];
        std::snprintf(text, sizeof text, "kit: cannot open a file (%ld): ", static_cast<long>(result));
        write_error_now(text);
        write_error_now(path);
        write_error_now("\n");
    }
} catch (const std::bad_alloc&) {
    write_error_now("kit: no memory to open a file\n");
}

}  // namespace kit
