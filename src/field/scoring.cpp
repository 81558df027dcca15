/*
 * Keeps the score, applies its penalties and draws the overlays that go with it. Earned points
 * wait in game.pending_points and reach game.score only through commit_points, when the move code
 * changes; apply_hit throws the waiting points away and lowers the score. Both compare the score
 * with game_over_line() to set the screen's tint. The bars and the falling text advance by
 * counting calls, so each needs one call per frame.
 */
#include "field/scoring.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/kit.h"
#include "core/game_state.h"

int bar_tick = 0;
char last_move_code = 0;

namespace {

constexpr int BAR_COLUMNS = 10;
constexpr int BAR_MAX_BOXES = 12;
constexpr int BAR_FAST_STEP = 69;
constexpr int LETTER_LANDING_Y = 250;
constexpr int GAME_OVER_TEXT_SIZE = sizeof(GameState::game_over_text);
constexpr int GAME_OVER_LAST_STEP = 64;

// Value of one bar column; entries the analysis never wrote show no boxes.
int bar_value(int entry) {
    // Two bounds are checked because bar_count may reach past the filled part of bar_levels.
    // Columns beyond the end count as 0, so the last bars scroll out instead of reading past the
    // vector.
    if (entry < 0 || entry >= game.bar_count) return 0;
    if (static_cast<std::size_t>(entry) >= game.bar_levels.size()) return 0;
    int h = game.bar_levels[static_cast<std::size_t>(entry)];
    if (h < 0) return 0;
    if (h > BAR_MAX_BOXES) return BAR_MAX_BOXES;
    return h;
}

// The game-over buffer read as a zero-terminated text from `pos`, never
// past its 16 bytes.
std::string game_over_text_from(int pos) {
    if (pos < 0 || pos >= GAME_OVER_TEXT_SIZE) return std::string();
    const char* start = game.game_over_text + pos;
    return std::string(start, strnlen(start, static_cast<std::size_t>(GAME_OVER_TEXT_SIZE - pos)));
}

}  // namespace

void draw_score_line() {
    kit::set_font_thickness(8);
    kit::set_font_size(20);

    int line = game_over_line();
    if (line < 0) line = 0;

    char text[96];
    if (game.pending_points > 0)
        std::snprintf(text, sizeof text, "%d     %d　　+%d", line, game.score, game.pending_points);
    else
        std::snprintf(text, sizeof text, "%d     %d", line, game.score);

    kit::set_blend_mode(kit::BLEND_ADDITIVE, 255);
    kit::draw_text(180, 0, text, kit::pack_color(150, 255, 150), 0);
    kit::set_blend_mode(kit::BLEND_NONE, 0);
}

void draw_level_bars() {
    const std::uint32_t grey = kit::pack_color(150, 150, 150);
    for (int c = 0; c < BAR_COLUMNS; ++c) {
        int x = 112 + 42 * c;
        int h = bar_value(game.bar_position + c);
        for (int j = 0; j < h; ++j) kit::draw_box(x, 450 - 12 * j, x + 40, 460 - 12 * j, grey, true);
    }

    bar_tick = (bar_tick + 1) % 3;
    if (bar_tick == 0) {
        // With a bar_count of 100 the position goes 0, 69, then 70, 71 and on to 100, because 69 +
        // 69 would pass the end. At 100 it stops.
        if (game.bar_position + BAR_FAST_STEP < game.bar_count)
            game.bar_position += BAR_FAST_STEP;
        else if (game.bar_position < game.bar_count)
            game.bar_position += 1;
    }
}

void commit_points(char code) {
    // Repeating one code leaves the points pending; a new code banks them. The starting code 0
    // differs from every letter, so the first call banks too.
    if (code != last_move_code) {
        int line = game_over_line();
        game.score += game.pending_points;
        // Far enough above the line again: the red warning goes.
        if (game.score - line > game.hit_penalty) kit::set_brightness(255, 255, 255);
        if (game.score > game.best_score) game.best_score = game.score;
        game.pending_points = 0;
    }
    last_move_code = code;
}

void apply_hit() {
    // A score below the penalty drops to 0, not below: with a penalty of 500, 700 becomes 200 and
    // 300 becomes 0.
    if (game.score >= game.hit_penalty) {
        game.score -= game.hit_penalty;
        game.pending_points = 0;
        // One more hit would end the play: tint the screen red.
        if (game.score - game_over_line() <= game.hit_penalty) kit::set_brightness(255, 200, 200);
    } else {
        game.score = 0;
        game.pending_points = 0;
    }
}

// Landing is tested by equality, so each letter must start a multiple of 10 above
// LETTER_LANDING_Y. Only the index returns to 0 at the end; another run needs its heights and text
// filled again.
bool game_over_step() {
    const std::uint32_t red = kit::pack_color(255, 0, 0);
    if (game.game_over_index < 16) {
        int n = game.game_over_index;
        if (n < 0) n = 0;
        if (game.game_over_y[0] == LETTER_LANDING_Y)
            kit::draw_text(200, LETTER_LANDING_Y, game_over_text_from(0).c_str(), red, 0);
        kit::draw_text(200 + 13 * n, game.game_over_y[n], game_over_text_from(n).c_str(), red, 0);
        game.game_over_y[n] += 10;
        // The index moves by two. When the letter at 2 lands it becomes 4, and place 1 turns into
        // a space, so text read from 0 runs on to that letter.
        if (game.game_over_y[n] == LETTER_LANDING_Y) game.game_over_index = n + 2;
        // The landed letter joins the text with a space before it.
        if (game.game_over_index >= 4) game.game_over_text[game.game_over_index - 3] = ' ';
    } else {
        kit::draw_text(200, LETTER_LANDING_Y, game_over_text_from(0).c_str(), red, 0);
        // The whole text stays for 48 calls, index 16 up to 64.
        game.game_over_index += 1;
    }

    if (game.game_over_index == GAME_OVER_LAST_STEP) {
        game.game_over_index = 0;
        return true;
    }
    return false;
}
