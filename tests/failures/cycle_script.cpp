/*
 * Plays one cycle by recognising the screen from texts at fixed places and choosing the keys to
 * hold on it. script_saw_frame moves the shared state on and script_holds reads it, so a frame
 * must be shown to the first before keys are asked for it. That state tells the first visit to the
 * menu, which picks a song, from the second, which ends the game.
 */
#include "failures/cycle_script.h"

#include <fstream>
#include <sstream>

#include "core/game_state.h"
#include "field/bullet.h"
#include "kit/kit.h"

namespace {

// The place must match exactly but the text only at its start; an empty prefix accepts any text
// there.
bool has_text_at(const std::vector<ShownText>& frame, int x, int y, const char* prefix) {
    for (const ShownText& t : frame)
        if (t.x == x && t.y == y && t.text.rfind(prefix, 0) == 0) return true;
    return false;
}

constexpr int EASY = 1;
constexpr int END_ITEM = 2;
// Frames after which the script counts itself lost (a whole run takes a few
// hundred).
constexpr int LOST_AFTER_FRAMES = 20000;

struct Script {
    bool menu_seen = false;
    bool finishing = false;  // back at the title after the menu: to "End"
    bool music_stopped = false;
    bool lost = false;
};
// Nothing resets these flags, so one process can play only one cycle.
Script script;

std::uint64_t mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The chart as the play got it: its records as placed and the level values.
std::string chart_digest() {
    std::uint64_t h = 14695981039346656037ull;
    // The last of the ene_count records stays out of the digest: with 5, records 0 to 3 are mixed
    // in. Fields are mixed one by one, so padding bytes cannot change the result.
    for (int i = 0; i < game.ene_count - 1 && game.ene; ++i) {
        const Bullet& b = game.ene[i];
        const float values[] = {b.initial_x, b.initial_y, b.initial_angle, b.speed, b.initial_time};
        h = mix(h, values, sizeof values);
        h = mix(h, &b.initial_kind, sizeof b.initial_kind);
        h = mix(h, &b.initial_redirect, sizeof b.initial_redirect);
    }
    for (int i = 0; i < game.bar_count && static_cast<std::size_t>(i) < game.bar_levels.size(); ++i)
        h = mix(h, &game.bar_levels[static_cast<std::size_t>(i)], sizeof game.bar_levels[0]);
    std::ostringstream out;
    out << game.ene_count << " records, " << game.bar_count << " levels, digest " << std::hex << h;
    return out.str();
}

}  // namespace

// The file is opened and closed on each call, so a line survives even if the process dies right
// after. An empty line still creates the file, and for some records its existence is all that
// counts.
void append_record(const char* file, const std::string& line) { std::ofstream(file, std::ios::app) << line << "\n"; }

ShownScreen screen_of(const std::vector<ShownText>& frame) {
    if (has_text_at(frame, 265, 380, "Push Enter")) return ShownScreen::TITLE;
    if (has_text_at(frame, 250, 380, "Music Select")) return ShownScreen::MENU;
    if (has_text_at(frame, 160, 400, "Movie")) return ShownScreen::DIFFICULTY;
    if (has_text_at(frame, 190, 250, "あなたのスコアは")) return ShownScreen::RESULT;
    // Any text at this place counts as the play, so the more specific screens are tested first.
    if (has_text_at(frame, 180, 0, "")) return ShownScreen::PLAY;
    return ShownScreen::OTHER;
}

void script_saw_frame(const std::vector<ShownText>& frame, void (*stop_music)()) {
    const ShownScreen screen = screen_of(frame);
    if (screen == ShownScreen::MENU) script.menu_seen = true;
    if (screen == ShownScreen::TITLE && script.menu_seen) script.finishing = true;
    if (screen == ShownScreen::PLAY && !script.music_stopped) {
        // The chart is recorded before the music is stopped, and the flag keeps both to the first
        // play frame.
        append_record("played", chart_digest());
        stop_music();
        script.music_stopped = true;
    }
    if (screen == ShownScreen::RESULT) append_record("result", "");
}

void script_saw_page_opened() {
    std::ifstream page("Twitter.html", std::ios::binary);
    std::stringstream text;
    text << page.rdbuf();
    append_record("opened", text.str());
}

bool script_holds(const std::vector<ShownText>& frame, int key, int frame_number) {
    // Down for 2 frames of every 12: frames 12 and 13 press, 14 to 23 release, so a key is pressed
    // anew instead of staying held.
    const bool pulse = frame_number % 12 < 2;
    if (frame_number > LOST_AFTER_FRAMES) {
        if (!script.lost) append_record("lost", std::to_string(frame_number));
        script.lost = true;
        // Once lost, only Escape is pressed, for 2 frames of every 20, whatever the screen shows.
        return key == kit::KEY_ESCAPE && frame_number % 20 < 2;
    }
    switch (screen_of(frame)) {
    case ShownScreen::TITLE: return key == kit::KEY_RETURN && pulse;
    case ShownScreen::MENU:
        if (!script.finishing) return key == kit::KEY_RETURN && pulse && game.menu_cursor == 0;
        if (game.menu_cursor != END_ITEM) return key == kit::KEY_DOWN;
        if (key == kit::KEY_RETURN && pulse) {
            append_record("end chosen", "");
            return true;
        }
        return false;
    case ShownScreen::DIFFICULTY:
        if (game.menu_cursor != EASY) return key == kit::KEY_RIGHT;
        return key == kit::KEY_RETURN && pulse;
    case ShownScreen::RESULT: return key == kit::KEY_SPACE && pulse;
    default: return false;
    }
}
