#include "analysis/formations.h"

#include <numbers>

#include "core/blocks.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"

int ene_used = 0;

namespace {

constexpr int RED = 1;
constexpr int BLUE = 2;
constexpr int GREEN = 3;
constexpr int VIOLET = 4;
constexpr int BAR = 5;

// Samples per block, and a tenth of a second of music.
constexpr int TENTH = 4410;

// Every formation starts from the emitter on the right.
constexpr float EMITTER_X = 500.0f;

// One chart record in its placed state, written at ene_used: the live
// fields equal their placed copies so Retry can put them back.
void add_chart_record(int kind, float y, int degrees, float speed, int sample_index, bool redirect) {
    Bullet& b = game.ene[ene_used];
    float angle = static_cast<float>(degrees * std::numbers::pi / 180.0);
    float time = static_cast<float>(sample_index) / 44100.0f;
    b.image = game.bullet_images[kind - 1];
    b.x = b.initial_x = b.origin_x = EMITTER_X;
    b.y = b.initial_y = b.origin_y = y;
    // The chart block is fresh heap memory: the aim target and the size are
    // only captured and drawn later, so start them at 0 (a record that was
    // never drawn cannot be hit).
    b.target_x = b.target_y = 0.0f;
    b.width = b.height = 0;
    b.angle = b.initial_angle = angle;
    b.speed = speed;
    b.time = b.initial_time = time;
    b.kind = b.initial_kind = kind;
    b.redirect = b.initial_redirect = redirect;
    ++ene_used;
}

struct Shot {
    int kind;
    float y;
    int degrees;
    float speed;
    bool redirect;
};

// A, the red pair and blue split
constexpr Shot FORMATION_A[] = {
    {RED, 170, 180, 7, false},
    {RED, 275, 180, 7, false},
    {BLUE, 300, 140, 3, true},
    {BLUE, 300, 230, 3, true},
};
// B, the wide red pair and violet pair
constexpr Shot FORMATION_B[] = {
    {RED, 77, 180, 5, false},
    {RED, 405, 180, 5, false},
    {VIOLET, 200, 200, 6, false},
    {VIOLET, 320, 200, 6, false},
};
// D, the blue fan
constexpr Shot FORMATION_D[] = {
    {BLUE, 300, 140, 3, true},
    {BLUE, 300, 170, 3, true},
    {BLUE, 300, 200, 3, true},
    {BLUE, 300, 230, 3, true},
};

// A, B and D all come in at the block's own start.
void add_volley(const Shot (&shots)[4], int p) {
    for (const Shot& s : shots) add_chart_record(s.kind, s.y, s.degrees, s.speed, p - BLOCK_SAMPLES, s.redirect);
}

// C, the bar stream: eight bars at one random height, a tenth of a second apart.
void add_bar_stream(int p) {
    float y = static_cast<float>(kit::random_int(300) + 100);
    for (int k = 1; k <= 8; ++k) add_chart_record(BAR, y, 180, 8, p - BLOCK_SAMPLES + TENTH * k, true);
}

// E, the green scissors: eight pairs closing from 100/250 degrees to 170/180.
void add_scissors(int p) {
    for (int k = 1; k <= 8; ++k) {
        int index = p - BLOCK_SAMPLES + TENTH * k;
        add_chart_record(GREEN, 300, 90 + 10 * k, 8, index, false);
        add_chart_record(GREEN, 300, 260 - 10 * k, 8, index, false);
    }
}

}  // namespace

bool add_block_formation(int p, double block_peak, double peak_level) {
    if (!(block_peak > 10.0)) return false;
    if (block_peak > peak_level - 10) {
        add_volley(FORMATION_A, p);
    } else if (block_peak > peak_level - 16) {
        add_volley(FORMATION_B, p);
    } else if (block_peak > peak_level - 20) {
        add_bar_stream(p);
    } else if (block_peak > peak_level - 24) {
        add_volley(FORMATION_D, p);
    } else if (block_peak > peak_level - 30) {
        add_scissors(p);
        return true;
    }
    return false;
}

// F, the green sweep: sixteen bullets a tenth of a second apart, turning from
// 100 to 250 degrees, starting 40,646 samples before the block's own start.
void add_sweep_formation(int p) {
    for (int j = 0; j < 16; ++j) add_chart_record(GREEN, 300, 100 + 10 * j, 8, p - 85702 + TENTH * j, false);
}
