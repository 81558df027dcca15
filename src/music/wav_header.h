// The WAV header check.
#pragma once

#include <cstdint>
#include <cstdio>

extern std::FILE* music_file;       // the WAV file the analysis reads
extern unsigned char wav_header[44];
extern std::int32_t data_size;     // bytes of sample data (clamped to the file)
extern long data_offset;           // where the sample data starts in the file
// The chosen music can't be opened, or the WAV file can't be read: the
// game ends with this message.
extern const char* const MUSIC_UNREADABLE_MESSAGE;

bool read_wav_header();
