// The pictures the page brings after the game has started (late_pictures.js):
// the title does not show them, so they do not hold it up. The game loads
// such a picture when it first draws it, waiting for it then if it is still
// on its way.
#include "kit/platform.h"
#include "kit/web/frame_waits.h"

#include <emscripten.h>

namespace {

// 0: not one of the late pictures, 1: on its way, 2: in the file system,
// 3: not to be had (the host does not have it)
EM_JS(int, sonabel_picture_state, (const char* file), { return sonabelLatePictures.state(UTF8ToString(file)); });

constexpr int ON_ITS_WAY = 1;
constexpr int ARRIVED = 2;
constexpr int WAIT_STEP_MS = 50;

}  // namespace

namespace kit::sdl {

// Asked before every picture the game loads: the game's start loads them one
// after the other, and the tab is handed back between them once a frame's
// time has passed, so that the start is not one long task of the tab.
bool picture_on_its_way(const std::string& file) {
    kit::web::hand_back_if_due();
    return sonabel_picture_state(file.c_str()) == ON_ITS_WAY;
}

bool wait_for_picture(const std::string& file) {
    int state;
    while ((state = sonabel_picture_state(file.c_str())) == ON_ITS_WAY) kit::web::sleep(WAIT_STEP_MS);
    return state == ARRIVED;
}

}  // namespace kit::sdl
