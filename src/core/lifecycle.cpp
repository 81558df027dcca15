#include "core/lifecycle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "core/game_state.h"
#include "kit/kit.h"

namespace {

const char* const MEMORY_MESSAGE = "メモリが確保できません";
const char* const CHART_MEMORY_MESSAGE = "eneのメモリが確保できません";

// The file the converter made, before the preparation takes it over as
// game.wav_path: kept without the heap, as a crash may find no more of it.
char held_wav[4096];
bool holding_wav = false;

// An exception that no one caught. Only the first one is looked at: an
// end that fails in turn (no memory for its message box either) aborts,
// which the kit's crash removal still covers.
[[noreturn]] void on_terminate() {
    static bool ending = false;
    if (!ending) {
        ending = true;
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::bad_alloc&) {
                fail_for_memory();
            } catch (...) {
            }
        }
        remove_temporary_wav();
    }
    std::abort();
}

}  // namespace

void remove_temporary_wav() {
    if (game.wav_is_temporary) {
        std::remove(game.wav_path.c_str());
        game.wav_is_temporary = false;
    } else if (holding_wav) {
        std::remove(held_wav);
    }
    release_temporary_wav();
}

void hold_temporary_wav(const char* path) {
    holding_wav = path && std::strlen(path) < sizeof held_wav;
    if (holding_wav) std::memcpy(held_wav, path, std::strlen(path) + 1);
    kit::set_crash_removal(holding_wav ? held_wav : nullptr);
}

void release_temporary_wav() {
    holding_wav = false;
    kit::set_crash_removal(nullptr);
}

void watch_for_unforeseen_ends() {
    std::set_terminate(on_terminate);
    kit::set_memory_failure_handler(fail_for_memory);
    kit::set_crash_removal(nullptr);  // the crash handlers are in place from the start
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

void fail_with_message(const char* text, const char* caption, unsigned flags) {
    // The temporary WAV file (a long song's is hundreds of MB) never
    // outlives the game, however it ends.
    remove_temporary_wav();
    kit::message_box(text, caption, flags);
    std::exit(1);
}

void fail_to_start() {
    kit::shutdown();
    std::exit(1);
}

void fail_with_message(const char* text) { fail_with_message(text, GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR); }

void fail_for_memory() { fail_with_message(MEMORY_MESSAGE); }

void fail_for_chart_memory() { fail_with_message(CHART_MEMORY_MESSAGE); }
