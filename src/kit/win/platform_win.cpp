// The platform verbs of the Windows build (kit/platform.h): start-up, the
// title, the renderer, the converter's sleep and the window's handle here;
// and elsewhere:
//   pump_platform_events, set_console_ctrl_handler, write_error_now
//                         session_end_win.cpp (the end of the session)
//   message_box, choose_open_file, shell_open
//                         desktop_win.cpp
//   set_crash_removal, set_memory_failure_handler
//                         crash_removal_win.cpp
//   find_font, release_font_lookup
//                         font_lookup_win.cpp
//   native_path, open_new_file, path_separators
//                         files_win.cpp
//   wave_out_*            wave_out_win.cpp
//   wait_for_frame, yield_between_frames, decoded_mp3_*, window_is_the_picture,
//   switch_full_screen_by_platform, picture_on_its_way, wait_for_picture
//                         kit/desktop/platform_desktop.cpp (shared with Linux)
//   text_picture          kit/desktop/text_picture_desktop.cpp (SDL_ttf runs)
#include "kit/kit.h"
#include "kit/sdl/renderer.h"
#include "kit/sdl/window.h"
#include "kit/win/graphics_device.h"

#include <SDL_syswm.h>

#include "kit/win/windows_api.h"

#include <cstring>

namespace kit::sdl {

// The manifest makes the game aware of each monitor's scale: SDL then sizes
// the window in the monitor's scale too, so 640 x 480 is not a postage stamp
// on a 200 % display (the picture is scaled to fit).
void prepare_start() { SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1"); }

void show_title(SDL_Window* window, const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

// Under Wine, whose Direct3D is drawn with the system's OpenGL.
bool no_graphics_device() { return win::wine_without_graphics_device(); }

// A renderer that cannot switch vsync cheaply switches it off at once, while
// it has no target textures to lose: the game then keeps its 60 Hz by the
// timer, and no progress frame ever waits for the display.
static SDL_Renderer* without_costly_vsync(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer && !vsync_switch_is_cheap(renderer) && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC))
        SDL_RenderSetVSync(renderer, 0);
    return renderer;
}

// A renderer named in SDL_RENDER_DRIVER (a player's or a test's choice) is
// taken as it is, with vsync where it can switch it cheaply.
SDL_Renderer* open_named_renderer(SDL_Window* window, Uint32 flags) {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!named || !*named) return nullptr;
    return without_costly_vsync(SDL_CreateRenderer(window, -1, flags));
}

// SDL's first choice would be Direct3D 9, whose vsync cannot be switched off
// for the analysis' progress frames without losing the back buffer: the
// renderers that can switch it come first, Direct3D 11 before the others,
// and SDL's own order after them.
SDL_Renderer* open_accelerated(SDL_Window* window, Uint32 flags) {
    for (const char* wanted : cheap_vsync_renderers())
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name || std::strcmp(info.name, wanted) != 0)
                continue;
            if (SDL_Renderer* renderer = SDL_CreateRenderer(window, i, flags)) return renderer;
        }
    return without_costly_vsync(SDL_CreateRenderer(window, -1, flags));
}


}  // namespace kit::sdl

namespace kit {

// The converter's plain wait: Sleep, which serves no window messages.
void sleep_ms(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }


// The desktop services want the window's HWND, as the owner of their
// dialogs.
std::intptr_t main_window() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl::window().handle || !SDL_GetWindowWMInfo(sdl::window().handle, &info) ||
        info.subsystem != SDL_SYSWM_WINDOWS)
        return 0;
    return reinterpret_cast<std::intptr_t>(info.info.win.window);
}

}  // namespace kit
