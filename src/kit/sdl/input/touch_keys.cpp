// Touches as keys of the game's keyboard:
//   a tap on the picture       Return (a finger lifted within TAP_MS that
//                              never left the dead zone), held till the
//                              game has looked
//   a drag from the picture    the arrow keys, as a stick anchored where the
//                              finger landed: past the dead zone its
//                              direction (eight ways, so a diagonal holds
//                              two) holds the keys while the finger stays
//   the page's buttons         the keys they stand for (Back, Share)
// Each finger is a stick or a tap of its own. A finger that leaves the
// picture, is lifted or is cancelled lets go of what it held; a finger that
// left the picture is no tap.
#include "kit/sdl/input/touch_keys.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace kit::sdl {

namespace {

enum Direction { UP, DOWN, LEFT, RIGHT, DIRECTIONS };
constexpr SDL_Scancode KEY_OF_DIRECTION[DIRECTIONS] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                                      SDL_SCANCODE_RIGHT};
// A direction's part of the drag holds its key once it is more than this
// share of the drag's length: eight sectors of 45 degrees.
constexpr float SECTOR_SHARE = 0.3827f;  // sin 22.5 degrees

struct Finger {
    float x0 = 0, y0 = 0;  // where it landed, in window points
    Uint32 landed = 0;     // SDL ticks
    bool steered = false;  // left the dead zone once: no tap
    bool off = false;      // left the picture: holds nothing till lifted
    std::array<bool, DIRECTIONS> held{};
};

struct Touches {
    std::map<SDL_FingerID, Finger> fingers;
    std::set<SDL_Scancode> buttons;  // the page's on-screen buttons held
    // The tap's Return: held from the lift till the pump after the game's
    // first look at it, and at most till `tap_limit` (SDL ticks).
    bool tap_held = false;
    bool tap_seen = false;
    Uint32 tap_limit = 0;
};

Touches& touches() {
    static Touches t;
    return t;
}

bool tap_holds_return(bool look) {
    Touches& t = touches();
    if (t.tap_held && static_cast<Sint32>(SDL_GetTicks() - t.tap_limit) >= 0) t.tap_held = false;
    if (t.tap_held && look) t.tap_seen = true;
    return t.tap_held;
}

// What fingers and buttons hold, without counting as the game's look.
bool holds_now(SDL_Scancode key);

// The size of the finger's window in points, for distances that feel the
// same on any screen; the whole picture counts as 640 x 480 without one.
void window_points(Uint32 window_id, float& w, float& h) {
    int iw = 0, ih = 0;
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (window) SDL_GetWindowSize(window, &iw, &ih);
    w = iw > 0 ? static_cast<float>(iw) : 640.0f;
    h = ih > 0 ? static_cast<float>(ih) : 480.0f;
}

bool holds(const Finger& f, SDL_Scancode key) {
    for (int d = 0; d < DIRECTIONS; ++d)
        if (f.held[static_cast<std::size_t>(d)] && KEY_OF_DIRECTION[d] == key) return true;
    return false;
}

// Sets what a finger holds; keys no one held before go to `pressed`.
void hold(Finger& f, const std::array<bool, DIRECTIONS>& now, Uint32 time, KeyPressed pressed) {
    for (int d = 0; d < DIRECTIONS; ++d) {
        const SDL_Scancode key = KEY_OF_DIRECTION[d];
        const bool was_held = holds_now(key);
        f.held[static_cast<std::size_t>(d)] = now[static_cast<std::size_t>(d)];
        if (!was_held && holds_now(key) && pressed) pressed(key, time);
    }
}

// The stick's keys for a drag of (dx, dy) points from where the finger
// landed, given what it holds now (the dead zone's two edges).
std::array<bool, DIRECTIONS> stick_keys(const Finger& f, float dx, float dy) {
    std::array<bool, DIRECTIONS> keys{};
    const bool holding = f.held[UP] || f.held[DOWN] || f.held[LEFT] || f.held[RIGHT];
    const float length = std::hypot(dx, dy);
    if (length < (holding ? STICK_RELEASE_POINTS : STICK_PRESS_POINTS)) return keys;
    const float share = SECTOR_SHARE * length;
    keys[UP] = dy < -share;
    keys[DOWN] = dy > share;
    keys[LEFT] = dx < -share;
    keys[RIGHT] = dx > share;
    return keys;
}

// A finger beyond the window comes at its edge (SDL clamps the position
// there): the edge counts as off the picture.
bool over_picture(const SDL_TouchFingerEvent& e) { return e.x > 0.0f && e.x < 1.0f && e.y > 0.0f && e.y < 1.0f; }

void land(const SDL_TouchFingerEvent& e) {
    float w = 0, h = 0;
    window_points(e.windowID, w, h);
    Finger& f = touches().fingers[e.fingerId];
    f = Finger{};
    f.x0 = e.x * w;
    f.y0 = e.y * h;
    f.landed = e.timestamp;
}

void move(const SDL_TouchFingerEvent& e, KeyPressed pressed) {
    auto& fingers = touches().fingers;
    auto it = fingers.find(e.fingerId);
    if (it == fingers.end() || it->second.off) return;
    Finger& f = it->second;
    if (!over_picture(e)) {
        f.off = true;
        hold(f, {}, e.timestamp, pressed);
        return;
    }
    float w = 0, h = 0;
    window_points(e.windowID, w, h);
    const auto keys = stick_keys(f, e.x * w - f.x0, e.y * h - f.y0);
    if (keys[UP] || keys[DOWN] || keys[LEFT] || keys[RIGHT]) f.steered = true;
    hold(f, keys, e.timestamp, pressed);
}

void lift(const SDL_TouchFingerEvent& e, KeyPressed pressed) {
    Touches& t = touches();
    auto it = t.fingers.find(e.fingerId);
    if (it == t.fingers.end()) return;
    const Finger f = it->second;
    t.fingers.erase(it);
    if (f.steered || f.off || !over_picture(e) || e.timestamp - f.landed > TAP_MS) return;
    const bool was_held = holds_now(SDL_SCANCODE_RETURN);
    t.tap_held = true;
    t.tap_seen = false;
    t.tap_limit = e.timestamp + TAP_HOLD_LIMIT_MS;
    if (!was_held && pressed) pressed(SDL_SCANCODE_RETURN, e.timestamp);
}

}  // namespace

namespace {
bool holds_key(SDL_Scancode key, bool look) {
    const Touches& t = touches();
    if (t.buttons.count(key)) return true;
    if (key == SDL_SCANCODE_RETURN && tap_holds_return(look)) return true;
    for (const auto& [id, f] : t.fingers)
        if (holds(f, key)) return true;
    return false;
}
bool holds_now(SDL_Scancode key) { return holds_key(key, false); }
}  // namespace

bool touch_holds(SDL_Scancode key) { return holds_key(key, true); }

bool take_touch_event(const SDL_Event& event, KeyPressed pressed) {
    switch (event.type) {
    case SDL_FINGERDOWN: land(event.tfinger); return true;
    case SDL_FINGERMOTION: move(event.tfinger, pressed); return true;
    case SDL_FINGERUP: lift(event.tfinger, pressed); return true;
    default: return false;
    }
}

void hold_button_key(SDL_Scancode key, bool held, Uint32 time, KeyPressed pressed) {
    const bool was_held = holds_now(key);
    std::set<SDL_Scancode>& buttons = touches().buttons;
    if (held)
        buttons.insert(key);
    else
        buttons.erase(key);
    if (!was_held && holds_now(key) && pressed) pressed(key, time);
}

void age_touch_tap() {
    Touches& t = touches();
    if (t.tap_seen) t.tap_held = t.tap_seen = false;
}

void release_touches() {
    Touches& t = touches();
    t.fingers.clear();
    t.buttons.clear();
    t.tap_held = false;
}

}  // namespace kit::sdl
