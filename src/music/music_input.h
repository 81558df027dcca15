// The music file choice and its preparation for the analysis.
#pragma once

#include <cstdio>
#include <string>

#include "music/wav_header.h"  // music_file, wav_header

extern std::string chosen_path_buffer;  // dialog's answer ("*.mp3" while it opens)
extern const char* chosen_path;         // chosen_path_buffer after a choice, else null

// The player chooses an MP3 or WAV file in the platform's dialog: true with
// chosen_path set; false (chosen_path null) when the player cancelled or no
// dialog could be shown (the player has been told why).
bool choose_music_file();
// Opens the chosen file for the analysis (an MP3 converted to a temporary
// WAV first) and checks its header: true when music_file is ready. false
// without a choice, when the conversion failed, or when the header refused
// the file (the player has been told); a file that cannot be opened or read
// ends the game with MUSIC_UNREADABLE_MESSAGE.
bool prepare_music_file();
// Converts the MP3 into Song.wav in the current folder and opens it as
// music_file: true when it is open. false when no WAV was made (the player
// is told, unless the game is ending); a WAV made that cannot be opened
// ends the game.
bool convert_and_open_wav(const char* mp3_path);
