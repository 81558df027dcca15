#include "core/lifecycle.h"

#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "kit/kit.h"

void remove_temporary_wav() {
    if (!game.wav_is_temporary) return;
    std::remove(game.wav_path.c_str());
    game.wav_is_temporary = false;
}

void shut_down() {
    kit::delete_all_sounds();
    remove_temporary_wav();
    game.bar_levels.clear();
    game.bar_levels.shrink_to_fit();
    std::free(game.ene);
    game.ene = nullptr;
    kit::shutdown();
    std::exit(0);
}

void fail_with_message(const char* text) {
    // The temporary WAV file (a long song's is hundreds of MB) never
    // outlives the game, however it ends.
    remove_temporary_wav();
    kit::message_box(text, GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
    std::exit(1);
}

void end_without_message() {
    remove_temporary_wav();
    std::exit(1);
}
