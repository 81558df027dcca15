// Game controllers through the real SDL backend, played by SDL's virtual
// joysticks: each button and stick direction reaches the game as its key,
// the stick's dead zone, presses made while no frame is presented, several
// controllers at once, and a controller pulled out while it holds keys.
#include "sdl_fixture.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

const int ALL_CODES[] = {kit::KEY_ESCAPE, kit::KEY_RETURN, kit::KEY_SPACE, kit::KEY_UP, kit::KEY_DOWN,
                         kit::KEY_LEFT,   kit::KEY_RIGHT,  kit::KEY_Z,     kit::KEY_X};

// The game's keys held now, as a list to compare.
std::vector<int> keys_held() {
    std::vector<int> held;
    for (int code : ALL_CODES)
        if (kit::key_down(code)) held.push_back(code);
    return held;
}

// A controller with every standard button and axis, plugged in while the
// game runs. Its buttons and axes are set as a player's hands would; the
// game sees them at its next pump.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            error_ = std::string("cannot attach a virtual controller: ") + SDL_GetError();
            return;
        }
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) error_ = std::string("cannot open the virtual controller: ") + SDL_GetError();
    }
    ~VirtualPad() { pull_out(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // "" when the controller is plugged in and ready.
    const std::string& error() const { return error_; }

    void button(SDL_GameControllerButton b, bool down) {
        // With every button present, the virtual controller's button n is
        // the controller's button n.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0), 0) << SDL_GetError();
    }
    void axis(SDL_GameControllerAxis a, int value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value)), 0) << SDL_GetError();
    }
    void stick(int x, int y) {
        axis(SDL_CONTROLLER_AXIS_LEFTX, x);
        axis(SDL_CONTROLLER_AXIS_LEFTY, y);
    }
    void pull_out() {
        if (!joystick_) return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
    std::string error_;
};

class ControllerTest : public SdlKitTest {
protected:
    void SetUp() override {
        // The off-screen window never gets the keyboard focus that SDL
        // otherwise asks of controller input (a desktop gives it to the
        // window in front).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SdlKitTest::SetUp();
    }

    // The game's frame: a pump, then a look at the keys.
    std::vector<int> frame_keys() {
        EXPECT_EQ(kit::pump_messages(), 0);
        return keys_held();
    }
};

#define PLUG_IN(pad)                                     \
    VirtualPad pad;                                      \
    ASSERT_EQ(pad.error(), "");                          \
    ASSERT_EQ(kit::pump_messages(), 0) /* plugged in */

using Keys = std::vector<int>;

TEST_F(ControllerTest, EachButtonIsItsKeyWhileHeld) {
    PLUG_IN(pad);
    struct Case {
        SDL_GameControllerButton button;
        Keys keys;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {kit::KEY_UP}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {kit::KEY_DOWN}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {kit::KEY_LEFT}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {kit::KEY_RIGHT}},
        {SDL_CONTROLLER_BUTTON_A, {kit::KEY_RETURN}},
        {SDL_CONTROLLER_BUTTON_START, {kit::KEY_RETURN}},
        {SDL_CONTROLLER_BUTTON_B, {kit::KEY_ESCAPE}},
        {SDL_CONTROLLER_BUTTON_BACK, {kit::KEY_ESCAPE}},
        {SDL_CONTROLLER_BUTTON_Y, {kit::KEY_SPACE}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {kit::KEY_Z}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {kit::KEY_X}},
        // Buttons the game has no use for.
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        EXPECT_EQ(frame_keys(), c.keys) << "pressed";
        EXPECT_EQ(frame_keys(), c.keys) << "still held, frames later";
        EXPECT_EQ(frame_keys(), c.keys) << "still held, frames later";
        pad.button(c.button, false);
        EXPECT_EQ(frame_keys(), Keys{}) << "let go";
    }
}

// The left stick holds an arrow per axis once it is past a quarter of its
// travel that way, so a diagonal holds two; the right stick and the
// triggers hold nothing.
TEST_F(ControllerTest, LeftStickHoldsArrowsPastItsDeadZone) {
    PLUG_IN(pad);
    struct Case {
        int x, y;
        Keys keys;
    };
    const Case cases[] = {
        {0, 0, {}},
        {8000, 0, {}},  // inside a quarter
        {0, -8000, {}},
        {9000, 0, {kit::KEY_RIGHT}},
        {-9000, 0, {kit::KEY_LEFT}},
        {0, 9000, {kit::KEY_DOWN}},  // the stick's y grows downwards
        {0, -9000, {kit::KEY_UP}},
        {32767, 32767, {kit::KEY_DOWN, kit::KEY_RIGHT}},
        {-32768, -32768, {kit::KEY_UP, kit::KEY_LEFT}},
        {23000, -23000, {kit::KEY_UP, kit::KEY_RIGHT}},  // a diagonal at full tilt: 0.7 of the travel per axis
        {-23000, 23000, {kit::KEY_DOWN, kit::KEY_LEFT}},
        {30000, 5000, {kit::KEY_RIGHT}},  // mostly right: the small down stays in the dead zone
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        pad.stick(c.x, c.y);
        EXPECT_EQ(frame_keys(), c.keys);
        EXPECT_EQ(frame_keys(), c.keys) << "frames later";
    }

    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(frame_keys(), Keys{}) << "right stick and triggers";
}

// A stick resting near the dead zone's edge does not flicker the arrow (on
// the menus each new press moves the cursor): once held, the direction is
// let go only inside a fifth of the travel.
TEST_F(ControllerTest, StickDirectionIsLetGoOnlyWellInsideTheDeadZone) {
    PLUG_IN(pad);
    struct Step {
        int x;
        Keys keys;
    };
    const Step steps[] = {
        {7000, {}},  // between a fifth and a quarter, from the middle: not yet
        {8500, {kit::KEY_RIGHT}},
        {7000, {kit::KEY_RIGHT}},  // back between: still held
        {8500, {kit::KEY_RIGHT}},
        {6000, {}},  // inside a fifth
        {-8500, {kit::KEY_LEFT}},
        {-7000, {kit::KEY_LEFT}},
        {-6000, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        pad.stick(s.x, 0);
        EXPECT_EQ(frame_keys(), s.keys);
    }
}

// Presses follow the keyboard's tap rules: a press and release between two
// frames is seen by the next frame, once; a press the game saw does not come
// back after the release; a tap made while the game waits without
// presenting ages out; a button held through such a wait is held after it.
TEST_F(ControllerTest, PressesFollowTheTapRulesOfKeys) {
    PLUG_IN(pad);
    struct Case {
        SDL_GameControllerButton button;
        int code;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, kit::KEY_RETURN},
        {SDL_CONTROLLER_BUTTON_B, kit::KEY_ESCAPE},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kit::KEY_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        // Down and up again between two frames: SDL queues both events.
        pad.button(c.button, true);
        SDL_PumpEvents();
        pad.button(c.button, false);
        SDL_PumpEvents();
        EXPECT_EQ(frame_keys(), Keys{c.code}) << "a quick tap";
        EXPECT_EQ(frame_keys(), Keys{}) << "seen once";

        // Seen while held, then let go: over.
        pad.button(c.button, true);
        EXPECT_EQ(frame_keys(), Keys{c.code});
        pad.button(c.button, false);
        EXPECT_EQ(frame_keys(), Keys{});
        EXPECT_EQ(frame_keys(), Keys{});

        // A tap during a pause of the game (pumps, no frames): gone after it.
        kit::present();
        pad.button(c.button, true);
        SDL_PumpEvents();
        pad.button(c.button, false);
        ASSERT_EQ(kit::wait_ms(100), 0);
        EXPECT_EQ(keys_held(), Keys{}) << "a tap made during the pause";

        // Held through the pause: held after it, as a held key is.
        pad.button(c.button, true);
        ASSERT_EQ(kit::wait_ms(100), 0);
        EXPECT_EQ(keys_held(), Keys{c.code}) << "held through the pause";
        pad.button(c.button, false);
        EXPECT_EQ(frame_keys(), Keys{});
    }
}

// Two controllers at once: a key is held while either holds it, and each
// one's buttons count on their own.
TEST_F(ControllerTest, SeveralControllersHoldKeysTogether) {
    PLUG_IN(first);
    PLUG_IN(second);
    first.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    second.stick(0, -20000);
    second.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_SPACE, kit::KEY_UP}));
    first.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_SPACE, kit::KEY_UP})) << "the second still holds Up";
    second.stick(0, 0);
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_SPACE});
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_RETURN, kit::KEY_SPACE}));
    first.button(SDL_CONTROLLER_BUTTON_A, false);
    second.button(SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_EQ(frame_keys(), Keys{});
}

// Pulled out in the middle of a play: everything it held is let go at the
// next frame (the ship stops), and stays so; another controller keeps what
// it holds, and a controller plugged in again plays at once.
TEST_F(ControllerTest, APulledOutControllerLetsGoOfEverything) {
    PLUG_IN(other);
    other.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    {
        PLUG_IN(pad);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        pad.stick(0, 30000);
        pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
        EXPECT_EQ(frame_keys(), (Keys{kit::KEY_DOWN, kit::KEY_RIGHT, kit::KEY_Z, kit::KEY_X}));
        pad.pull_out();
        EXPECT_EQ(frame_keys(), Keys{kit::KEY_X}) << "pulled out";
        EXPECT_EQ(frame_keys(), Keys{kit::KEY_X}) << "frames later";
    }
    PLUG_IN(again);
    again.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_LEFT, kit::KEY_X}));
    other.pull_out();
    again.pull_out();
    EXPECT_EQ(frame_keys(), Keys{});
}

// A controller plugged in before the game starts plays from the first
// frame; the kit starts and ends again cleanly with it.
TEST(ControllerStartTest, AControllerPluggedInBeforeStartPlays) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // (SDL forgets its hints when it ends.)
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        VirtualPad pad;
        ASSERT_EQ(pad.error(), "");
        pad.button(SDL_CONTROLLER_BUTTON_B, true);
        kit::set_window_mode(true);
        ASSERT_EQ(kit::init(), 0);
        ASSERT_EQ(kit::pump_messages(), 0);
        EXPECT_EQ(keys_held(), Keys{kit::KEY_ESCAPE});
        pad.button(SDL_CONTROLLER_BUTTON_B, false);
        ASSERT_EQ(kit::pump_messages(), 0);
        EXPECT_EQ(keys_held(), Keys{});
        pad.pull_out();
        kit::shutdown();
    }
}

}  // namespace
