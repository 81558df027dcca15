#include "music/music_input.h"

std::string chosen_path_buffer;
const char* chosen_path = nullptr;
std::FILE* music_file = nullptr;
unsigned char wav_header[44] = {};

bool choose_music_file() { return false; }
bool prepare_music_file() { return false; }
bool convert_and_open_wav(const char*) { return false; }
