// MP3 to 16-bit PCM WAV conversion with the hip decoder.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "music/console_interrupt.h"
#include "music/wav_file_out.h"
#include "music/wave_out_staging.h"

struct hip_global_struct;
struct lame_global_struct;

// Decodes mp3_path into a new WAV file. Returns 1 in every case.
// The file is created afresh and never replaces one that exists: when
// wav_path is taken, a free name beside it is used ("Song (2).wav").
// made_path, when given, receives the name of the file made, or "" when the
// conversion made none. A conversion that was interrupted, whose writes or
// reads failed, or that ran out of memory removes what it wrote and makes
// none.
// The console handler is registered for the conversion only, and every
// conversion starts with `interrupted` clear.
int decode_mp3_to_wav(const char* mp3_path, const char* wav_path, std::string* made_path = nullptr);


// The steps of the conversion, usable on their own.
// The LAME context, the decoder and its two sample buffers: 0. On failure,
// -1 with what could be had left in the out-parameters (the rest null), for
// the caller's owner to release as it releases them after a conversion.
int init_lame_buffers(lame_global_struct** context, hip_global_struct** decoder, short** left, short** right);
int skip_id3v2_tag(std::FILE* input, unsigned char* block, std::size_t* length, std::size_t* offset);
// Copies count samples per channel, interleaved when two_channels; bytes written.
int _frame_buffer_to_wave_buffer(int count, bool two_channels, const short* left, const short* right,
                                 char* destination);

// Samples per channel the decode buffers hold (one MPEG-1 Layer III frame).
constexpr int DECODE_BUFFER_SAMPLES = 1152;
// Bytes of one read from the MP3 file.
constexpr int INPUT_BLOCK_BYTES = 8192;
