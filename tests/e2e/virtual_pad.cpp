// A player's controller for the end-to-end runs, inside a test build of the
// game: the game's own main and kit, plus this file, which plugs one of
// SDL's virtual controllers in and works its buttons and stick as a run
// script tells it. The shipped game has no such thing; this build differs
// from it only by this file.
//
// The run appends commands, one per line, to the file named by
// E2E_PAD_COMMANDS; each one done is answered with "done N COMMAND" in
// E2E_PAD_LOG (N counts from 1), and a command that failed with
// "failed N COMMAND: why".
//   plug                 a controller is plugged in
//   press BUTTON         held down (SDL's names: a, b, y, start, back,
//   release BUTTON         dpup, dpright, leftshoulder ...)
//   stick X Y            the left stick, each -32768..32767 (y down)
//   unplug               the controller is pulled out
// Without E2E_PAD_COMMANDS the build is the plain game.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

class PadDriver {
public:
    PadDriver(std::string commands, std::string log) : commands_(std::move(commands)), log_(std::move(log)) {}

    void run() {
        std::ifstream in;
        std::string pending;
        for (;;) {
            if (!in.is_open()) {
                in.open(commands_);
                if (!in.is_open()) {
                    pause();
                    continue;
                }
            }
            std::string line;
            if (!std::getline(in, line) || in.eof()) {
                // Nothing more yet, or a line whose end is not written yet:
                // what was read of it is kept.
                pending += line;
                in.clear();
                pause();
                continue;
            }
            line = pending + line;
            pending.clear();
            if (!line.empty()) obey(line);
        }
    }

private:
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

    void answer(const std::string& text) {
        std::ofstream out(log_, std::ios::app);
        out << text << '\n';
    }

    void obey(const std::string& line) {
        ++count_;
        std::string why = carry_out(line);
        answer((why.empty() ? "done " : "failed ") + std::to_string(count_) + " " + line +
               (why.empty() ? "" : ": " + why));
    }

    // "" when done, else why not.
    std::string carry_out(const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "plug") return plug();
        if (verb == "unplug") return unplug();
        if (!joystick_) return "no controller is plugged in";
        if (verb == "press" || verb == "release") {
            std::string name;
            words >> name;
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID) return "no button " + name;
            // With every button present, the virtual controller's button n
            // is the controller's button n.
            if (SDL_JoystickSetVirtualButton(joystick_, button, verb == "press" ? 1 : 0) != 0) return SDL_GetError();
            return "";
        }
        if (verb == "stick") {
            int x = 0, y = 0;
            if (!(words >> x >> y)) return "stick X Y";
            if (SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x)) != 0 ||
                SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y)) != 0)
                return SDL_GetError();
            return "";
        }
        return "unknown command";
    }

    std::string plug() {
        if (joystick_) return "a controller is plugged in already";
        // The game starts SDL's controller layer with its window.
        for (int i = 0; i < 2000 && !SDL_WasInit(SDL_INIT_GAMECONTROLLER); ++i) pause();
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return "the game has no controller layer";
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "E2E virtual controller";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return SDL_GetError();
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
        return joystick_ ? "" : SDL_GetError();
    }

    std::string unplug() {
        if (!joystick_) return "no controller is plugged in";
        std::string why = "the controller is not listed";
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                why = SDL_JoystickDetachVirtual(i) == 0 ? "" : SDL_GetError();
                break;
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        return why;
    }

    std::string commands_, log_;
    int count_ = 0;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// Started before the game's main, on a thread of its own; it lives as long
// as the game.
struct StartPadDriver {
    StartPadDriver() {
        const char* commands = std::getenv("E2E_PAD_COMMANDS");
        const char* log = std::getenv("E2E_PAD_LOG");
        if (!commands || !log) return;
        std::thread([driver = PadDriver(commands, log)]() mutable { driver.run(); }).detach();
    }
} start_pad_driver;

}  // namespace
