#include "music/mp3_to_wav.h"

volatile std::sig_atomic_t interrupted = 0;

int decode_mp3_to_wav(const char*, const char*) { return 1; }
int on_console_ctrl(unsigned) { return 0; }
