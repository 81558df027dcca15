// The music analysis: the chart, the level values and the music sound.
#pragma once

#include <cstdint>

#include "analysis/formations.h"  // ene_used
#include "core/blocks.h"         // block_pos

// Samples of one analysed frame (its FFT's size, 2 to the FRAME_BITS), and
// the magnitudes it gives: one per bin of its lower half.
constexpr int ANALYSIS_FRAME_BITS = 11;
constexpr int ANALYSIS_FRAME = 1 << ANALYSIS_FRAME_BITS;
constexpr int ANALYSIS_BINS = ANALYSIS_FRAME / 2;

extern int sample_count;  // n: data_size / 2
extern double frame_re[ANALYSIS_FRAME];
extern double frame_im[ANALYSIS_FRAME];
extern double magnitudes[ANALYSIS_BINS];
extern double peak_level;
extern double block_peak;
extern double loudness_sum;
extern bool sweep_allowed;

// Prepares the chosen file, reads it, runs both passes and loads the music.
// false when there is no music to play (nothing chosen, or file refused).
bool analyze_music();

// The steps of analyze_music after the preparation, in their order.

// The sample word as the analysis sees it: the low byte moves up, the high
// byte comes down sign-extended (so a high byte of 0x80 or more fills the
// top byte with ones).
std::int16_t transform_word(std::int16_t w);
// n, the number of samples of the data chunk.
void count_samples();
// The count transformed samples from sample index s on, read from the data
// chunk at data_offset of music_file: zeros past the chunk's n samples and
// for whatever the file does not deliver. The song is read a frame at a time where the passes look, never
// held whole: a long song would need its size in memory a second time.
void read_samples(int s, std::int16_t* out, int count);
// Spectrum of the 2,048-sample frame at sample s into magnitudes, weighted
// by a Hamming curve over the bins.
void analyze_frame(int s);
// Pass 1: peak_level, the loudest weighted magnitude (at most 60.0) of the
// frames every 4,096 samples.
void find_peak_level();
// The bar height 0..12 of a weighted magnitude.
int level_value(double magnitude);
// Pass 2: block by block, level values, formations and the progress screen.
// Stops early when the window closes or the screen cannot be cleared.
void analyze_blocks();
// Grows game.ene by 40 records (fatal when it cannot).
void grow_chart();
// Chart count, level count, file closed, music loaded.
void finish_analysis();
