// Every piece of the game's state, room by room, with the value it starts
// the program with (as each room defines it).
#include "shell/game_world.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "analysis/analysis.h"
#include "analysis/formations.h"
#include "core/blocks.h"
#include "core/game_state.h"
#include "field/intro.h"
#include "field/scoring.h"
#include "field/ship.h"
#include "music/console_interrupt.h"
#include "music/music_input.h"
#include "music/wav_file_out.h"
#include "music/wav_header.h"
#include "shell/result.h"

void reset_game_world() {
    // core
    std::free(game.ene);
    game = GameState{};
    block_pos = 0;

    // field
    ship = Ship{};
    for (Bullet& b : intro_bullets) b = Bullet{};
    bar_tick = 0;
    last_move_code = 0;

    // music
    interrupted = 0;
    chosen_path_buffer.clear();
    chosen_path = nullptr;
    wav_data_limit = INT32_MAX;
    if (music_file) std::fclose(music_file);
    music_file = nullptr;
    for (unsigned char& b : wav_header) b = 0;
    data_size = 0;
    data_offset = 44;

    // analysis
    sample_count = 0;
    for (double& v : frame_re) v = 0;
    for (double& v : frame_im) v = 0;
    for (double& v : magnitudes) v = 0;
    peak_level = block_peak = loudness_sum = 0;
    sweep_allowed = true;
    ene_used = 0;

    // shell
    share_address_base = SHARE_ADDRESS_BASE_AT_START;
}
