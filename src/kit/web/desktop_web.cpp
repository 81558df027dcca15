// Desktop services of the browser build: the message box is an HTML dialog
// over the game, the open-file dialog is a sheet over the game offering the
// browser's file chooser and the demo song (the chosen file is copied into
// the page's virtual file system and handed to the game like a desktop
// path), and a file the game opens goes to a new tab. The browser's side of
// these is in this folder's scripts (page_parts.js names them).
//
// In the browser these take the place of the Linux desktop services
// (kit/linux/desktop_linux.cpp); kit/web is the browser build's platform
// folder.
#include "kit/common/dialog_rules.h"
#include "kit/kit.h"
#include "kit/sdl/buffers.h"
#include "kit/sdl/input/key_taps.h"
#include "kit/sdl/pump.h"
#include "kit/sdl/window.h"
#include "kit/sdl/input/touch_keys.h"
#include "kit/web/frame_waits.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

EM_JS(void, sonabel_show_message, (const char* text, const char* caption), {
    sonabelDesktop.showMessage(UTF8ToString(text), UTF8ToString(caption));
});
EM_JS(int, sonabel_message_open, (), { return sonabelDesktop.messageOpen(); });

EM_JS(void, sonabel_open_chooser, (const char* accept), { sonabelDesktop.openChooser(UTF8ToString(accept)); });
EM_JS(int, sonabel_chooser_answer, (), { return sonabelDesktop.chooserAnswer(); });
EM_JS(char*, sonabel_chosen_path, (), {
    var path = sonabelDesktop.chosenPath();
    var size = lengthBytesUTF8(path) + 1;
    var out = _malloc(size);
    if (out) stringToUTF8(path, out, size);
    return out;
});
EM_JS(void, sonabel_close_chooser, (), { sonabelDesktop.closeChooser(); });
EM_JS(void, sonabel_sheet_key, (const char* key), { sonabelDesktop.sheetKey(UTF8ToString(key)); });

// A controller's presses while the page's file sheet is up go to the sheet
// by the browser's names of the keys (the keyboard's reach it as the
// browser's own events, not through the game); what each does there is
// file_sheet.js's.
class SheetKeys {
public:
    SheetKeys() {
        for (std::size_t i = 0; i < KEYS.size(); ++i) held_[i] = kit::key_down(KEYS[i].key) != 0;
    }
    void look() {
        for (std::size_t i = 0; i < KEYS.size(); ++i) {
            const bool now = kit::key_down(KEYS[i].key) != 0;
            if (now && !held_[i]) sonabel_sheet_key(KEYS[i].name);
            held_[i] = now;
        }
    }

private:
    struct SheetKey {
        int key;
        const char* name;  // the browser's
    };
    static constexpr std::array<SheetKey, 6> KEYS = {{{kit::KEY_UP, "ArrowUp"},
                                                      {kit::KEY_LEFT, "ArrowLeft"},
                                                      {kit::KEY_DOWN, "ArrowDown"},
                                                      {kit::KEY_RIGHT, "ArrowRight"},
                                                      {kit::KEY_RETURN, "Enter"},
                                                      {kit::KEY_ESCAPE, "Escape"}}};
    std::array<bool, KEYS.size()> held_{};
};

EM_JS(void, sonabel_open_in_new_tab, (const char* path), {
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        err('sonabel: cannot open ' + UTF8ToString(path) + ': ' + e);
        return;
    }
    sonabelDesktop.openInNewTab(bytes);
});

// ".mp3,.wav" from the filters' patterns ("*.mp3", "*.wav;*.wave"); a
// pattern that is not of that form lets every file through.
std::string accept_list(const kit::FileFilter* filters, int count) {
    std::string accept;
    for (int i = 0; i < count; ++i) {
        for (const std::string& p : kit::rules::filter_patterns(filters[i].pattern)) {
            if (p.size() <= 2 || p.compare(0, 2, "*.") != 0 || p.find_first_of("*?", 2) != std::string::npos)
                return "";
            accept += (accept.empty() ? "" : ",") + p.substr(1);
        }
    }
    return accept;
}

}  // namespace

// The page's on-screen buttons for a touch player (index.html): Back is
// Escape, Share is Space; held from the finger's press to its release, or
// pressed and let go at once for a click from a key.
extern "C" EMSCRIPTEN_KEEPALIVE void sonabel_page_button(int button, int held) {
    const SDL_Scancode key = button == 0 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_SPACE;
    kit::sdl::hold_button_key(key, held != 0, SDL_GetTicks(), kit::sdl::note_press);
}

namespace kit {
using namespace kit::sdl;

int message_box(const char* text, const char* caption, unsigned) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", c, t);
    std::fflush(stderr);
    // Modal, as on the desktop: the game goes on once the player has
    // answered. The tab paints meanwhile (the last frame stays on show).
    sonabel_show_message(t, c);
    while (sonabel_message_open()) web::wait_animation_frame();
    forget_key_presses();
    return 1;
}

bool choose_open_file(std::string& path, const FileFilter* filters, int filter_count, int, unsigned) {
    if (!filters) filter_count = 0;
    sonabel_open_chooser(accept_list(filters, filter_count).c_str());
    // While the chooser is up the game window keeps serving its events and
    // showing its last frame, as on the desktop.
    SheetKeys sheet_keys;
    int answer = 0;
    while ((answer = sonabel_chooser_answer()) == 0) {
        if (pump_events() == -1) {
            sonabel_close_chooser();
            return false;
        }
        sheet_keys.look();
        refresh_window();
        web::wait_animation_frame();
    }
    forget_key_presses();
    if (answer < 0) return false;
    char* chosen = sonabel_chosen_path();
    const bool ok = chosen && *chosen && file_size(chosen) >= 0;
    if (ok) path = chosen;
    std::free(chosen);
    return ok;
}

void shell_open(const char* path) {
    if (!path || !*path) return;
    sonabel_open_in_new_tab(native_path(path).c_str());
}

}  // namespace kit
