// The music analysis: the chart, the level values and the music sound.
#pragma once

#include <cstdint>
#include <vector>

extern std::vector<std::int16_t> samples;
extern double frame_re[2048];
extern double frame_im[2048];
extern double magnitudes[1024];
extern int block_pos;
extern int ene_used;
extern double peak_level;
extern double block_peak;
extern double loudness_sum;
extern bool sweep_allowed;

bool analyze_music();
