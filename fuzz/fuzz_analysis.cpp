// Any bytes as the WAV file the player chose, down the whole road of a
// "Music Select": a fresh 10,000-record chart block, the file picked in the
// dialog, analyze_music (header check, reading, both passes, music load) and
// the chart shrunk to what the play walks. The chart and the level values
// must then be sound: every record a placed bullet of a known kind at a
// finite time, the count within the block, the bars within their values.
#include <malloc.h>

#include <cmath>
#include <cstdlib>

#include "analysis/analysis.h"
#include "core/game_state.h"
#include "field/ship.h"
#include "fuzz_common.h"

namespace {

bool placed_record(const Bullet& b) {
    if (b.kind < 1 || b.kind > 6 || b.initial_kind != b.kind) return false;
    // chart time is a sample index over the rate: never before the music
    if (!std::isfinite(b.time) || b.time < 0.0f || b.initial_time != b.time) return false;
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.angle) || !std::isfinite(b.speed))
        return false;
    return b.x == b.initial_x && b.y == b.initial_y && b.angle == b.initial_angle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzz::enter_work_folder();
    fuzz::reset_state();
    headless::set_frame_history(1);
    game.music_sound = -1;
    ship = Ship{};
    fuzz::write_bytes("input.wav", data, size);

    // The program's "Music Select": a fresh block, then the dialog's answer.
    std::free(game.ene);
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * CHART_START_RECORDS));
    if (!game.ene) std::abort();
    game.ene_count = 0;
    game.bar_levels.clear();
    game.bar_count = 0;
    headless::queue_dialog_answer(std::string("input.wav"));
    if (!choose_music_file()) std::abort();

    const bool made = analyze_music();
    if (!made) {
        // Refused by the header check: told once, file closed, no chart.
        if (music_file) std::abort();
        if (headless::message_boxes().size() != 1) std::abort();
    } else {
        if (music_file) std::abort();
        if (!headless::message_boxes().empty()) std::abort();
        if (game.music_sound == -1) std::abort();

        const std::size_t capacity = malloc_usable_size(game.ene) / sizeof(Bullet);
        if (game.ene_count < 0 || static_cast<std::size_t>(game.ene_count) > capacity) std::abort();
        for (int i = 0; i < game.ene_count; ++i)
            if (!placed_record(game.ene[i])) std::abort();

        if (game.bar_count < 0 || static_cast<std::size_t>(game.bar_count) > game.bar_levels.size()) std::abort();
        if (game.bar_position != 0) std::abort();
        for (int v : game.bar_levels)
            if (v < 0 || v > 12) std::abort();

        // The play keeps all records but the last one written, and walks
        // them once a frame: one frame with every record live.
        if (game.ene_count >= 2) {
            void* shrunk = std::realloc(game.ene, sizeof(Bullet) * static_cast<std::size_t>(game.ene_count - 1));
            if (!shrunk) std::abort();
            game.ene = static_cast<Bullet*>(shrunk);
            for (int i = 0; i < game.ene_count - 1; ++i) {
                Bullet& b = game.ene[i];
                if (b.update_target(1.0e9f, 100.0f, 220.0f)) {
                    b.move();
                    b.draw();
                }
            }
            check_hit(game.ene_count - 1);
        }
    }

    std::free(game.ene);
    game.ene = nullptr;
    game.ene_count = 0;
    game.bar_levels.clear();
    game.bar_count = 0;
    game.music_sound = -1;
    fuzz::reset_state();
    return 0;
}
