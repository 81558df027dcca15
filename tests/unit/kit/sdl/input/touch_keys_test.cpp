// Touches through the real SDL backend, as the window's finger events: a
// tap on the picture is Return, a drag is a stick of arrow keys with a dead
// zone that lets go a little inside where it took hold, several fingers at
// once, and a finger that leaves the picture lets go.
#include "sdl_fixture.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<int>;
const int ALL_CODES[] = {kit::KEY_ESCAPE, kit::KEY_RETURN, kit::KEY_SPACE, kit::KEY_UP, kit::KEY_DOWN,
                         kit::KEY_LEFT,   kit::KEY_RIGHT,  kit::KEY_Z,     kit::KEY_X};

class TouchKeysTest : public SdlKitTest {
protected:
    void SetUp() override {
        SdlKitTest::SetUp();
        for (Uint32 id = 1; id < 16 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr) << "no game window";
        SDL_GetWindowSize(window_, &w_, &h_);
    }

    // A finger event at (x, y) window points.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.windowID = SDL_GetWindowID(window_);
        e.tfinger.x = x / static_cast<float>(w_);
        e.tfinger.y = y / static_cast<float>(h_);
        e.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void land(SDL_FingerID id, float x, float y) { finger(SDL_FINGERDOWN, id, x, y); }
    void move(SDL_FingerID id, float x, float y) { finger(SDL_FINGERMOTION, id, x, y); }
    void lift(SDL_FingerID id, float x, float y) { finger(SDL_FINGERUP, id, x, y); }

    // The game's frame: a pump, then a look at the keys.
    Keys frame_keys() {
        EXPECT_EQ(kit::pump_messages(), 0);
        Keys held;
        for (int code : ALL_CODES)
            if (kit::key_down(code)) held.push_back(code);
        return held;
    }

    SDL_Window* window_ = nullptr;
    int w_ = 0, h_ = 0;
};

// The stick takes hold 14 points from where the finger landed and lets go
// inside 10; its direction has eight ways, so a diagonal holds two arrows.
TEST_F(TouchKeysTest, DragIsAStickWithADeadZone) {
    const float x0 = 320, y0 = 240;
    land(1, x0, y0);
    EXPECT_EQ(frame_keys(), Keys{});
    struct Step {
        float dx, dy;
        Keys keys;
    };
    const Step steps[] = {
        {10, 0, {}},
        {13, 0, {}},  // between the two edges, from the middle: not yet
        {15, 0, {kit::KEY_RIGHT}},
        {11, 0, {kit::KEY_RIGHT}},  // back between: still held
        {9, 0, {}},                 // inside 10
        {0, -20, {kit::KEY_UP}},
        {0, 20, {kit::KEY_DOWN}},  // y grows downwards
        {-20, 0, {kit::KEY_LEFT}},
        {20, 20, {kit::KEY_DOWN, kit::KEY_RIGHT}},
        {-20, -20, {kit::KEY_UP, kit::KEY_LEFT}},
        {40, 10, {kit::KEY_RIGHT}},  // mostly right: the small down is no direction
        {40, -30, {kit::KEY_UP, kit::KEY_RIGHT}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.dx) + ", " + std::to_string(s.dy));
        move(1, x0 + s.dx, y0 + s.dy);
        EXPECT_EQ(frame_keys(), s.keys);
        EXPECT_EQ(frame_keys(), s.keys) << "frames later, the finger resting";
    }
    lift(1, x0 + 40, y0 - 30);
    EXPECT_EQ(frame_keys(), Keys{}) << "lifted: let go, and a drag is no tap";
}

// A quick touch that stays in the dead zone is Return, held until the game
// has looked; a long press and a drag are not.
TEST_F(TouchKeysTest, QuickTouchInsideTheDeadZoneIsReturn) {
    land(1, 100, 100);
    move(1, 108, 95);
    lift(1, 108, 95);
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_RETURN}) << "tapped";
    EXPECT_EQ(frame_keys(), Keys{}) << "seen: let go by the next frame, as a quick key press";

    // A game busy with a long frame still sees the tap, once; a tap that
    // no screen looks at for half a second is gone.
    land(4, 100, 100);
    lift(4, 100, 100);
    ASSERT_EQ(kit::pump_messages(), 0);
    SDL_Delay(250);
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_RETURN}) << "seen after a long frame";
    EXPECT_EQ(frame_keys(), Keys{}) << "seen once, and long past its moment";
    land(5, 100, 100);
    lift(5, 100, 100);
    ASSERT_EQ(kit::pump_messages(), 0);
    SDL_Delay(600);
    EXPECT_EQ(frame_keys(), Keys{}) << "not looked at for too long";

    land(2, 100, 100);
    EXPECT_EQ(frame_keys(), Keys{});
    SDL_Delay(400);
    lift(2, 100, 100);
    EXPECT_EQ(frame_keys(), Keys{}) << "a long press is no tap";

    land(3, 100, 100);
    move(3, 130, 100);
    move(3, 100, 100);
    lift(3, 100, 100);
    // Within one frame: the stick's quick press still counts once, as a
    // quick key press does, but no Return.
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_RIGHT}) << "a finger that steered and came back is no tap";
    EXPECT_EQ(frame_keys(), Keys{});
}

// Each finger is its own stick; a finger that slides off the picture lets
// go of what it held, holds nothing more and is no tap; another finger's
// tap is Return while the first one steers.
TEST_F(TouchKeysTest, FingersSteerEachOnTheirOwnAndLetGoOffThePicture) {
    land(1, 200, 200);
    move(1, 240, 200);
    land(2, 400, 300);
    move(2, 400, 260);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_UP, kit::KEY_RIGHT}));
    lift(1, 240, 200);
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_UP}) << "the first lifted";

    move(2, 400, static_cast<float>(h_) + 30);  // below the picture
    EXPECT_EQ(frame_keys(), Keys{}) << "slid off the " << w_ << " x " << h_ << " picture";
    move(2, 400, 200);
    EXPECT_EQ(frame_keys(), Keys{}) << "back over the picture: still nothing";
    lift(2, 400, 200);
    EXPECT_EQ(frame_keys(), Keys{});

    land(3, 300, 300);
    move(3, 300, 340);
    EXPECT_EQ(frame_keys(), Keys{kit::KEY_DOWN});
    land(4, 100, 100);
    lift(4, 100, 100);
    EXPECT_EQ(frame_keys(), (Keys{kit::KEY_RETURN, kit::KEY_DOWN})) << "a second finger's tap while steering";
    lift(3, 300, 340);
}

}  // namespace
