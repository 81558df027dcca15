// The analysis works through the samples in blocks: the WAV reader sizes the
// level values by them and the analysis walks them.
#pragma once

// Samples from the start of one block to the next.
constexpr int BLOCK_SAMPLES = 45056;
// Level values one analysed block writes (the 1,024 bins of its FFT).
constexpr int LEVELS_PER_BLOCK = 1024;

// The analysis' position in the samples: the start of the block it works on
// next. A newly opened WAV starts it at 0.
extern int block_pos;
