// MP3 to 16-bit PCM WAV conversion with the hip decoder.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t interrupted;

// Decodes mp3_path into a WAV file at wav_path. Returns 1 in every case.
int decode_mp3_to_wav(const char* mp3_path, const char* wav_path);
int on_console_ctrl(unsigned type);
