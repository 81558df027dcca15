#include "analysis/analysis.h"

std::vector<std::int16_t> samples;
double frame_re[2048];
double frame_im[2048];
double magnitudes[1024];
int block_pos = 0;
int ene_used = 0;
double peak_level = 0;
double block_peak = 0;
double loudness_sum = 0;
bool sweep_allowed = true;

bool analyze_music() { return false; }
