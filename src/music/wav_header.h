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

// Checks the header read into wav_header: a 44.1 kHz 16-bit PCM WAV gets
// data_size and data_offset and room for the analysis' level values, and
// the answer true. false without an open file, or for a file the game
// cannot use (the player is told why, and music_file is closed); a file
// whose length cannot be told ends the game, as does no memory for the
// level values.
bool read_wav_header();
