// Any bytes as the WAV file the player chose: the header check must refuse
// or accept it without reading outside the file or its buffers, and an
// accepted file must hold the samples it claims.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzz::enter_work_folder();
    fuzz::reset_state();
    fuzz::write_bytes("input.wav", data, size);
    chosen_path_buffer = "input.wav";
    chosen_path = chosen_path_buffer.c_str();
    const bool accepted = prepare_music_file();
    if (accepted) {
        if (!music_file) std::abort();
        fuzz::check_accepted_file();
    } else {
        if (music_file) std::abort();  // a refused file is closed
        if (headless::message_boxes().size() != 1) std::abort();
    }
    fuzz::reset_state();
    return 0;
}
