// F11 and Alt+Enter switch the window to desktop-sized full screen and back;
// neither reaches the game as a key.
#include "sdl_fixture.h"

#include <SDL.h>

namespace {

using FullScreenTest = SdlKitTest;

SDL_Window* game_window() { return reinterpret_cast<SDL_Window*>(kit::main_window()); }

bool full_screen() { return (SDL_GetWindowFlags(game_window()) & SDL_WINDOW_FULLSCREEN) != 0; }

struct Size {
    int w, h;
    bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.w << " x " << s.h; }

Size window_size() {
    Size s{};
    SDL_GetWindowSize(game_window(), &s.w, &s.h);
    return s;
}

Size desktop_size() {
    SDL_DisplayMode mode{};
    EXPECT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(game_window()), &mode), 0) << SDL_GetError();
    return Size{mode.w, mode.h};
}

// A key event as the keyboard sends it, with modifiers held.
bool push_key(SDL_Scancode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = mod;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    return SDL_PushEvent(&event) == 1;
}

bool any_game_key() {
    for (int code : {kit::KEY_ESCAPE, kit::KEY_RETURN, kit::KEY_SPACE, kit::KEY_UP, kit::KEY_DOWN, kit::KEY_LEFT,
                     kit::KEY_RIGHT, kit::KEY_Z, kit::KEY_X})
        if (kit::key_down(code)) return true;
    return false;
}

// Each switch, pressed and let go: full screen at the desktop's size, then
// the 640 x 480 window again; the game sees no key.
TEST_F(FullScreenTest, SwitchKeysToggleFullScreenAndAreNoGameKeys) {
    struct Case {
        const char* name;
        SDL_Scancode key;
        Uint16 mod;
    };
    const Case cases[] = {
        {"F11", SDL_SCANCODE_F11, KMOD_NONE},
        {"left Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT},
        {"right Alt+Enter", SDL_SCANCODE_RETURN, KMOD_RALT},
        {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_LALT},
    };
    ASSERT_FALSE(full_screen()) << "the game starts windowed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool want_full : {true, false}) {
            ASSERT_TRUE(push_key(c.key, true, c.mod));
            ASSERT_EQ(kit::pump_messages(), 0);
            EXPECT_FALSE(any_game_key()) << "pressed";
            ASSERT_TRUE(push_key(c.key, false, c.mod));
            ASSERT_EQ(kit::pump_messages(), 0);
            EXPECT_FALSE(any_game_key()) << "let go";
            EXPECT_EQ(full_screen(), want_full);
            EXPECT_EQ(window_size(), (want_full ? desktop_size() : Size{640, 480}));
        }
    }
    // Enter without Alt, after all that, is the game's Return again.
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, true));
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, false));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 1);
    EXPECT_FALSE(full_screen());
}

// A switch key held down repeats; the screen switches once per press. The
// Enter of an Alt+Enter stays none of the game's until it is let go, even
// when Alt is let go first.
TEST_F(FullScreenTest, AHeldSwitchKeySwitchesOnce) {
    ASSERT_TRUE(push_key(SDL_SCANCODE_F11, true));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(push_key(SDL_SCANCODE_F11, true, KMOD_NONE, true));
    ASSERT_TRUE(push_key(SDL_SCANCODE_F11, false));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_TRUE(full_screen());

    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_FALSE(full_screen());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, true, KMOD_NONE, true));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_FALSE(full_screen());
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 0) << "the Enter of Alt+Enter, still held";
    ASSERT_TRUE(push_key(SDL_SCANCODE_RETURN, false));
    ASSERT_EQ(kit::pump_messages(), 0);
    EXPECT_EQ(kit::key_down(kit::KEY_RETURN), 0);
}

// Alt with a game key other than Enter is that key; Enter with Ctrl or
// Shift is Return. None of them switches.
TEST_F(FullScreenTest, OtherCombinationsAreTheGamesKeys) {
    struct Case {
        SDL_Scancode key;
        Uint16 mod;
        int code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_SPACE, KMOD_LALT, kit::KEY_SPACE},
        {SDL_SCANCODE_ESCAPE, KMOD_RALT, kit::KEY_ESCAPE},
        {SDL_SCANCODE_RETURN, KMOD_LCTRL, kit::KEY_RETURN},
        {SDL_SCANCODE_RETURN, KMOD_LSHIFT, kit::KEY_RETURN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(push_key(c.key, true, c.mod));
        ASSERT_TRUE(push_key(c.key, false, c.mod));
        ASSERT_EQ(kit::pump_messages(), 0);
        EXPECT_EQ(kit::key_down(c.code), 1);
        EXPECT_FALSE(full_screen());
        ASSERT_EQ(kit::pump_messages(), 0);
    }
}

}  // namespace
