#include "music/wav_header.h"

std::int32_t data_size = 0;
long data_offset = 44;

bool read_wav_header() { return false; }
