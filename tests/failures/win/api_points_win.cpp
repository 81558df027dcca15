// The failure points of the Windows build's own files (kit/win): their
// calls of the Windows API that can fail as a machine's would (the session
// end's window, event and thread, the wave output's device, the font
// lookup's files and registry), each a point of the file kind named by the
// call and its file; and their allocations (operator new), by file. The marked kit (mark_game_objects.cmake, PART kit_win)
// calls these through their import pointers. Without the sanitizers'
// symbolizer, a point's site is the call and its file: "CreateFileW
// (font_lookup_win.cpp)".
#include <windows.h>
#include <mmsystem.h>

#include <new>
#include <string>

#include "failures/failure_plan.h"

namespace failpoints {

// The allocations the Windows build's loop counts are those of its own
// files, by file (FAILPOINT_NEW below); the shared code's are the Linux
// loops'.
bool reach(Kind, const char*) { return false; }

// Nothing to make ready: a point's site is named by its call.
void prepare_call_sites() {}

// A call of the Windows API in one of the build's own files.
bool reach_call(const char* call, const char* file) {
    return count_point(Kind::FILE_OPERATION, call, [&] { return std::string(call) + " (" + file + ")"; });
}

}  // namespace failpoints

using failpoints::reach_call;

// Each call fails as the machine's would; its import pointer is what the
// marked objects call through.
#define FAILPOINT_IMPORT(name) \
    extern "C" {                \
    decltype(&failpoint_##name) __imp_failpoint_##name = failpoint_##name; \
    }                                                                         \
    static_assert(true)

// ---- the session end (session_end_win.cpp)
extern "C" HANDLE WINAPI failpoint_CreateEventW(LPSECURITY_ATTRIBUTES a, BOOL manual, BOOL initial, LPCWSTR name) {
    if (reach_call("CreateEventW", "session_end_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateEventW(a, manual, initial, name);
}
FAILPOINT_IMPORT(CreateEventW);

extern "C" HANDLE WINAPI failpoint_CreateThread(LPSECURITY_ATTRIBUTES a, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                                LPVOID parameter, DWORD flags, LPDWORD id) {
    if (reach_call("CreateThread", "session_end_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateThread(a, stack, start, parameter, flags, id);
}
FAILPOINT_IMPORT(CreateThread);

extern "C" ATOM WINAPI failpoint_RegisterClassExW(const WNDCLASSEXW* c) {
    if (reach_call("RegisterClassExW", "session_end_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return RegisterClassExW(c);
}
FAILPOINT_IMPORT(RegisterClassExW);

extern "C" HWND WINAPI failpoint_CreateWindowExW(DWORD ex, LPCWSTR cls, LPCWSTR title, DWORD style, int x, int y,
                                                 int w, int h, HWND parent, HMENU menu, HINSTANCE instance,
                                                 LPVOID param) {
    if (reach_call("CreateWindowExW", "session_end_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateWindowExW(ex, cls, title, style, x, y, w, h, parent, menu, instance, param);
}
FAILPOINT_IMPORT(CreateWindowExW);

// Standard error that nobody reads: the pipe's reader has gone.
extern "C" BOOL WINAPI failpoint_WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                                          LPOVERLAPPED overlapped) {
    if (reach_call("WriteFile", "session_end_win.cpp")) {
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    return WriteFile(file, buffer, size, written, overlapped);
}
FAILPOINT_IMPORT(WriteFile);

// ---- the wave output (wave_out_win.cpp)
extern "C" MMRESULT WINAPI failpoint_waveOutOpen(LPHWAVEOUT out, UINT device, LPCWAVEFORMATEX format,
                                                 DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    if (reach_call("waveOutOpen", "wave_out_win.cpp")) return MMSYSERR_NOMEM;
    return waveOutOpen(out, device, format, callback, instance, flags);
}
FAILPOINT_IMPORT(waveOutOpen);

extern "C" MMRESULT WINAPI failpoint_waveOutPrepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
    if (reach_call("waveOutPrepareHeader", "wave_out_win.cpp")) return MMSYSERR_NOMEM;
    return waveOutPrepareHeader(out, header, size);
}
FAILPOINT_IMPORT(waveOutPrepareHeader);

extern "C" MMRESULT WINAPI failpoint_waveOutUnprepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
    if (reach_call("waveOutUnprepareHeader", "wave_out_win.cpp")) return MMSYSERR_ERROR;
    return waveOutUnprepareHeader(out, header, size);
}
FAILPOINT_IMPORT(waveOutUnprepareHeader);

extern "C" MMRESULT WINAPI failpoint_waveOutClose(HWAVEOUT out) {
    if (reach_call("waveOutClose", "wave_out_win.cpp")) return MMSYSERR_ERROR;
    return waveOutClose(out);
}
FAILPOINT_IMPORT(waveOutClose);

extern "C" MMRESULT WINAPI failpoint_waveOutGetErrorTextW(MMRESULT code, LPWSTR text, UINT size) {
    if (reach_call("waveOutGetErrorTextW", "wave_out_win.cpp")) return MMSYSERR_BADERRNUM;
    return waveOutGetErrorTextW(code, text, size);
}
FAILPOINT_IMPORT(waveOutGetErrorTextW);

// ---- the font lookup (font_lookup_win.cpp)
extern "C" HANDLE WINAPI failpoint_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES a,
                                               DWORD disposition, DWORD flags, HANDLE templ) {
    if (reach_call("CreateFileW", "font_lookup_win.cpp")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(name, access, share, a, disposition, flags, templ);
}
FAILPOINT_IMPORT(CreateFileW);

extern "C" BOOL WINAPI failpoint_ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                                         LPOVERLAPPED overlapped) {
    if (reach_call("ReadFile", "font_lookup_win.cpp")) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return ReadFile(file, buffer, size, read, overlapped);
}
FAILPOINT_IMPORT(ReadFile);

extern "C" BOOL WINAPI failpoint_SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position,
                                                 DWORD method) {
    if (reach_call("SetFilePointerEx", "font_lookup_win.cpp")) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return SetFilePointerEx(file, distance, position, method);
}
FAILPOINT_IMPORT(SetFilePointerEx);

extern "C" DWORD WINAPI failpoint_GetFileAttributesW(LPCWSTR name) {
    if (reach_call("GetFileAttributesW", "font_lookup_win.cpp")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesW(name);
}
FAILPOINT_IMPORT(GetFileAttributesW);

extern "C" LSTATUS WINAPI failpoint_RegOpenKeyExW(HKEY key, LPCWSTR sub, DWORD options, REGSAM sam, PHKEY result) {
    if (reach_call("RegOpenKeyExW", "font_lookup_win.cpp")) return ERROR_ACCESS_DENIED;
    return RegOpenKeyExW(key, sub, options, sam, result);
}
FAILPOINT_IMPORT(RegOpenKeyExW);

extern "C" LSTATUS WINAPI failpoint_RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size,
                                                 LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size) {
    if (reach_call("RegEnumValueW", "font_lookup_win.cpp")) return ERROR_ACCESS_DENIED;
    return RegEnumValueW(key, index, name, name_size, reserved, type, data, data_size);
}
FAILPOINT_IMPORT(RegEnumValueW);

extern "C" DWORD WINAPI failpoint_GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size) {
    if (reach_call("GetModuleFileNameW", "font_lookup_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return GetModuleFileNameW(module, name, size);
}
FAILPOINT_IMPORT(GetModuleFileNameW);

extern "C" UINT WINAPI failpoint_GetWindowsDirectoryW(LPWSTR name, UINT size) {
    if (reach_call("GetWindowsDirectoryW", "font_lookup_win.cpp")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return GetWindowsDirectoryW(name, size);
}
FAILPOINT_IMPORT(GetWindowsDirectoryW);

// ---- the memory the build's own files ask for (operator new, per file)
#define FAILPOINT_NEW(file)                                                                               \
    void* failpoint_new_##file(std::size_t size) asm("failpoint_new_" #file);                             \
    void* failpoint_new_##file(std::size_t size) {                                                        \
        if (failpoints::count_point(failpoints::Kind::ALLOCATION, "new", [] { return std::string("new (" #file ".cpp)"); })) \
            throw std::bad_alloc();                                                                       \
        return ::operator new(size);                                                                      \
    }                                                                                                     \
    static_assert(true)

FAILPOINT_NEW(wave_out_win);
FAILPOINT_NEW(font_lookup_win);
FAILPOINT_NEW(font_faces);
