// The wave output's rules, as every kit follows them: the formats a PCM
// device takes and the texts of the answers (kit.h's WAVE_* codes). The
// device-less outputs of Linux and the browser (kit/posix) and the headless
// kit's follow them whole; Windows asks its own device first and stands in
// by these rules where it has none (kit/win).
#pragma once

#include "kit/kit.h"

namespace kit::rules {

// A format a PCM device could take: PCM, 1 to 8 channels of 8, 16, 24 or
// 32 bits, a rate up to 384 kHz, and a block alignment of one sample frame.
bool pcm_format_ok(const WaveFormat& format);

// The text of a wave-output answer into text (size bytes): WAVE_OK; an
// error code when text is missing or the code has no text (the text is
// then empty).
int wave_error_text(int code, char* text, unsigned size);

}  // namespace kit::rules
