// The platform verbs of the Linux build (kit/platform.h): start-up, the
// title, the graphics device and the converter's sleep here; and elsewhere:
//   pump_platform_events, set_console_ctrl_handler, write_error_now
//                         session_end_linux.cpp (the signals)
//   message_box, choose_open_file, shell_open
//                         desktop_linux.cpp (zenity or kdialog, xdg-open)
//   set_crash_removal, set_memory_failure_handler
//                         crash_removal_linux.cpp
//   find_font, release_font_lookup
//                         font_lookup_linux.cpp (fontconfig)
//   open_named_renderer, open_accelerated, main_window
//                         kit/posix/platform_posix.cpp (shared with the browser)
//   wait_for_frame, yield_between_frames, decoded_mp3_*, window_is_the_picture,
//   switch_full_screen_by_platform, picture_on_its_way, wait_for_picture
//                         kit/desktop/platform_desktop.cpp (shared with Windows)
//   text_picture          kit/desktop/text_picture_desktop.cpp (SDL_ttf runs)
//   native_path, open_new_file, path_separators
//                         kit/posix/files_posix.cpp
//   wave_out_*            kit/posix/wave_out_posix.cpp
#include "kit/kit.h"
#include "kit/linux/linux.h"
#include "kit/posix/posix.h"
#include "kit/platform.h"

#include <SDL.h>
#include <dirent.h>

#include <cstring>

namespace kit::sdl {

void prepare_start() {
    ignore_broken_pipes();
    posix::use_utf8_characters();
}

void show_title(SDL_Window* window, const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
    write_title_properties(window, title);
}

// No card or render node in /dev/dri: a server, a container, a virtual
// display.
bool no_graphics_device() {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return true;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, "card", 4) == 0 || std::strncmp(name, "renderD", 7) == 0) found = true;
    }
    closedir(dir);
    return !found;
}

}  // namespace kit::sdl

namespace kit {

void sleep_ms(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace kit
