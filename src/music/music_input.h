// The music file choice and its preparation for the analysis.
#pragma once

#include <cstdio>
#include <string>

#include "music/wav_header.h"  // music_file, wav_header

extern std::string chosen_path_buffer;  // dialog's answer ("*.mp3" while it opens)
extern const char* chosen_path;         // chosen_path_buffer after a choice, else null

bool choose_music_file();
bool prepare_music_file();
bool convert_and_open_wav(const char* mp3_path);
