// Game controllers through SDL's game-controller layer: every controller
// with a mapping (SDL's built-in database, or SDL_GAMECONTROLLERCONFIG) is
// opened when it is plugged in, several at once, and closed when it is
// pulled out. Each one holds keys of the game's keyboard:
//   D-pad and left stick  the arrow keys (the stick per axis, past its dead
//                         zone, so a diagonal holds two)
//   A, Start              Return
//   B, Back               Escape
//   Y                     Space
//   left / right shoulder Z / X
// A controller pulled out lets go of everything it held.
#include "kit/sdl/input/controller.h"

#include <array>
#include <cstdio>
#include <map>

namespace kit::sdl {

namespace {

enum StickDirection { STICK_UP, STICK_DOWN, STICK_LEFT, STICK_RIGHT, STICK_DIRECTIONS };

struct Controller {
    SDL_GameController* handle = nullptr;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<bool, STICK_DIRECTIONS> stick{};
};

// The game-controller layer and the controllers plugged in.
struct Controllers {
    bool layer_open = false;
    std::map<SDL_JoystickID, Controller> by_id;
};

Controllers& pads() {
    static Controllers c;
    return c;
}

SDL_Scancode key_of_button(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_SCANCODE_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_SCANCODE_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_SCANCODE_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_SCANCODE_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return SDL_SCANCODE_RETURN;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return SDL_SCANCODE_ESCAPE;
    case SDL_CONTROLLER_BUTTON_Y: return SDL_SCANCODE_SPACE;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return SDL_SCANCODE_Z;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return SDL_SCANCODE_X;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

constexpr SDL_Scancode KEY_OF_STICK[STICK_DIRECTIONS] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                                         SDL_SCANCODE_RIGHT};

bool holds(const Controller& c, SDL_Scancode key) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (c.buttons[static_cast<std::size_t>(b)] && key_of_button(b) == key) return true;
    for (int d = 0; d < STICK_DIRECTIONS; ++d)
        if (c.stick[static_cast<std::size_t>(d)] && KEY_OF_STICK[d] == key) return true;
    return false;
}

// One half of a stick axis: held past the press point, let go inside the
// release point, unchanged in between.
bool stick_half(bool was_held, int travel) {
    if (travel > STICK_PRESS_AT) return true;
    if (travel < STICK_RELEASE_BELOW) return false;
    return was_held;
}

void plug_in(int device_index) {
    if (!SDL_IsGameController(device_index)) return;  // no mapping: not a game controller
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    // Controllers present at start-up may be announced twice; open once.
    if (id < 0 || pads().by_id.count(id)) return;
    SDL_GameController* handle = SDL_GameControllerOpen(device_index);
    if (!handle) {
        std::fprintf(stderr, "kit: cannot open the controller: %s\n", SDL_GetError());
        return;
    }
    Controller& c = pads().by_id[id];
    c.handle = handle;
    // What is held already (SDL may have read the controller before the
    // game opened it) counts as held, not as a new press.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        c.buttons[static_cast<std::size_t>(b)] =
            SDL_GameControllerGetButton(handle, static_cast<SDL_GameControllerButton>(b)) != 0;
    const int x = SDL_GameControllerGetAxis(handle, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(handle, SDL_CONTROLLER_AXIS_LEFTY);
    c.stick[STICK_LEFT] = stick_half(false, -x);
    c.stick[STICK_RIGHT] = stick_half(false, x);
    c.stick[STICK_UP] = stick_half(false, -y);
    c.stick[STICK_DOWN] = stick_half(false, y);
}

void pull_out(SDL_JoystickID id) {
    auto it = pads().by_id.find(id);
    if (it == pads().by_id.end()) return;
    SDL_GameControllerClose(it->second.handle);
    pads().by_id.erase(it);
}

}  // namespace

void open_controllers() {
    Controllers& c = pads();
    if (c.layer_open) return;
    c.layer_open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!c.layer_open) std::fprintf(stderr, "kit: no game controllers: %s\n", SDL_GetError());
}

void close_controllers() {
    Controllers& all = pads();
    for (auto& [id, c] : all.by_id) SDL_GameControllerClose(c.handle);
    all.by_id.clear();
    if (all.layer_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    all.layer_open = false;
}

bool controller_holds(SDL_Scancode key) {
    for (const auto& [id, c] : pads().by_id)
        if (holds(c, key)) return true;
    return false;
}

bool take_controller_event(const SDL_Event& event, KeyPressed pressed) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plug_in(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        pull_out(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = pads().by_id.find(event.cbutton.which);
        if (it == pads().by_id.end() || event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return true;
        const SDL_Scancode key = key_of_button(event.cbutton.button);
        if (key == SDL_SCANCODE_UNKNOWN) return true;
        const bool was_held = controller_holds(key);
        it->second.buttons[event.cbutton.button] = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (!was_held && controller_holds(key) && pressed) pressed(key, event.cbutton.timestamp);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads().by_id.find(event.caxis.which);
        if (it == pads().by_id.end()) return true;
        const int axis = event.caxis.axis;
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
        const int value = event.caxis.value;
        const StickDirection negative = axis == SDL_CONTROLLER_AXIS_LEFTX ? STICK_LEFT : STICK_UP;
        const StickDirection positive = axis == SDL_CONTROLLER_AXIS_LEFTX ? STICK_RIGHT : STICK_DOWN;
        for (StickDirection d : {negative, positive}) {
            const SDL_Scancode key = KEY_OF_STICK[d];
            const bool was_held = controller_holds(key);
            bool& half = it->second.stick[d];
            half = stick_half(half, d == negative ? -value : value);
            if (!was_held && controller_holds(key) && pressed) pressed(key, event.caxis.timestamp);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace kit::sdl
