// The chart's bullet formations.
#pragma once

// Each formation is written at ene_used into game.ene, which the analysis
// has given room for 40 more records, and advances ene_used.
// p is the block's advanced position (its start + BLOCK_SAMPLES).

// Chart records written so far.
extern int ene_used;

// Appends the formation the block's peak picks; true when it was the scissors (E).
bool add_block_formation(int p, double block_peak, double peak_level);
// Appends the sweep (F).
void add_sweep_formation(int p);

