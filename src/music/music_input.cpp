// The music file choice and its preparation: the player's MP3 or WAV file
// becomes an open WAV file whose header has been accepted.
#include "music/music_input.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "kit/kit.h"
#include "music/mp3_to_wav.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "core/lifecycle.h"

std::string chosen_path_buffer;
const char* chosen_path = nullptr;

namespace {

// "mp3" in any case as the last three characters (the dot is not looked at).
bool ends_in_mp3(const char* path) {
    std::size_t len = std::strlen(path);
    if (len < 3) return false;
    const char* end = path + len - 3;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(end[0]) == 'm' && lower(end[1]) == 'p' && end[2] == '3';
}

}  // namespace

bool choose_music_file() {
    chosen_path_buffer = "*.mp3";
    static const kit::FileFilter filters[2] = {{"mp3ファイル", "*.mp3"}, {"wavファイル", "*.wav"}};
    if (kit::choose_open_file(chosen_path_buffer, filters, 2, 1,
                              kit::OFN_FILEMUSTEXIST | kit::OFN_PATHMUSTEXIST | kit::OFN_NOCHANGEDIR)) {
        chosen_path = chosen_path_buffer.c_str();
        return true;
    }
    chosen_path = nullptr;
    return false;
}

bool prepare_music_file() {
    if (!chosen_path) return false;
    game.song_name = kit::file_name_part(chosen_path);
    music_file = std::fopen(chosen_path, "rb");
    if (!music_file) fail_with_message(MUSIC_UNREADABLE_MESSAGE);
    game.wav_is_temporary = false;
    if (ends_in_mp3(chosen_path)) {
        std::fclose(music_file);
        music_file = nullptr;
        if (!convert_and_open_wav(chosen_path)) return false;
        game.wav_is_temporary = true;
    }
    // A file shorter than the header leaves the rest zero, never the bytes
    // of an earlier file.
    std::memset(wav_header, 0, sizeof wav_header);
    std::fseek(music_file, 0, SEEK_SET);
    if (std::fread(wav_header, 1, sizeof wav_header, music_file) < sizeof wav_header) {
        // A file shorter than the header is refused by its checks; a read
        // that fails is no answer about the file.
        if (std::ferror(music_file)) fail_with_message(MUSIC_UNREADABLE_MESSAGE);
        std::clearerr(music_file);
    }
    return read_wav_header();
}

bool convert_and_open_wav(const char* mp3_path) {
    // Song.mp3 -> Song.wav, in the current folder whatever folder the MP3
    // came from. Without memory for the name there is no conversion.
    std::string name;
    bool named = true;
    try {
        name = game.song_name ? game.song_name : kit::file_name_part(mp3_path);
        if (name.size() >= 3) name.replace(name.size() - 3, 3, "wav");
    } catch (const std::bad_alloc&) {
        named = false;
    }
    std::string made;
    if (named) decode_mp3_to_wav(mp3_path, name.c_str(), &made);
    // Moved, not copied: the file made is the game's to remove whatever
    // memory is left.
    game.wav_path = std::move(made);

    // The conversion is over when it returns; it made the file or none
    // (none also when it was interrupted or its writes failed).
    const bool closed = kit::wait_ms(1000) == -1;
    if (game.wav_path.empty() || kit::file_size(game.wav_path.c_str()) == -1) {
        // A file that was made but cannot be looked at is not left behind.
        if (!game.wav_path.empty()) std::remove(game.wav_path.c_str());
        game.wav_path.clear();
        release_temporary_wav();
        // A game that is ending (window closed, told to end) says nothing.
        if (!closed) kit::message_box("ファイルを開けません", GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
        return false;
    }
    music_file = std::fopen(game.wav_path.c_str(), "rb");
    if (!music_file) {
        std::remove(game.wav_path.c_str());
        release_temporary_wav();
        fail_with_message("ファイルを開けません");
    }
    return true;
}
