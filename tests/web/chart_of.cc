// The desktop game's chart of a WAV file, as JSON on standard output: what
// the browser runs compare the page's chart with, record by record. Each
// record is what the analysis sets and a Retry restores: the start point,
// the angle, the speed, the time, the kind and the redirect.
//
// usage: chart_of SONG.wav
#include <cstdio>
#include <cstdlib>
#include <cstddef>

#include "analysis/analysis.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "kit/headless/headless.h"
#include "music/music_input.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: chart_of SONG.wav\n", stderr);
        return 2;
    }
    headless::reset();
    // As the game's Music Select has it: the first block of records, and
    // of what the analysis wrote the last record is not kept.
    game.ene = static_cast<Bullet*>(std::malloc(sizeof(Bullet) * CHART_START_RECORDS));
    if (!game.ene) return 1;
    chosen_path_buffer = argv[1];
    chosen_path = chosen_path_buffer.c_str();
    if (!analyze_music()) {
        std::fputs("chart_of: the analysis refused the song\n", stderr);
        return 1;
    }
    // Where the fields lie in a record, for the page's side to find them in
    // its memory (the same layout in WebAssembly: ints, floats and bools).
    std::printf("{\"size\":%zu,\"offsets\":[%zu,%zu,%zu,%zu,%zu,%zu,%zu],\"records\":[", sizeof(Bullet),
                offsetof(Bullet, initial_x), offsetof(Bullet, initial_y), offsetof(Bullet, initial_angle),
                offsetof(Bullet, speed), offsetof(Bullet, initial_time), offsetof(Bullet, initial_kind),
                offsetof(Bullet, initial_redirect));
    for (int i = 0; i < game.ene_count - 1; ++i) {
        const Bullet& b = game.ene[i];
        std::printf("%s[%.9g,%.9g,%.9g,%.9g,%.9g,%d,%d]", i ? "," : "", b.initial_x, b.initial_y, b.initial_angle,
                    b.speed, b.initial_time, b.initial_kind, b.initial_redirect ? 1 : 0);
    }
    std::printf("]}\n");
    return 0;
}
