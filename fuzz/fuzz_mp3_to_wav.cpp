// Any bytes as the MP3 the player chose: the conversion must end, make at
// most one WAV file whose sizes agree with its length, and that file must
// go through the header check like any other.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    fuzz::enter_work_folder();
    fuzz::reset_state();
    fuzz::write_bytes("input.mp3", data, size);
    std::string made;
    decode_mp3_to_wav("input.mp3", "input.wav", &made);
    if (headless::wave_out_prepared_now() != 0) std::abort();  // staging released
    if (!made.empty()) {
        if (made != "input.wav") std::abort();  // nothing was in the way
        const std::string wav = fuzz::read_bytes(made.c_str());
        if (wav.size() < 44) std::abort();
        const std::uint32_t data_bytes = fuzz::le32(wav, 40);
        if (wav.size() != 44u + data_bytes || fuzz::le32(wav, 4) != data_bytes + 36) std::abort();
        if (wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 8, "WAVEfmt ") != 0 || wav.compare(36, 4, "data") != 0)
            std::abort();

        // and the header check on it, as the game does next
        chosen_path_buffer = made;
        chosen_path = chosen_path_buffer.c_str();
        if (prepare_music_file()) fuzz::check_accepted_file();
        fuzz::reset_state();
        std::remove(made.c_str());
    }
    fuzz::reset_state();
    return 0;
}
