// The chart's bullet formations.
#pragma once

// Appends the formation the block's peak picks; true when it was the scissors (E).
bool add_block_formation(int p, double block_peak, double peak_level);
// Appends the sweep (F).
void add_sweep_formation(int p);
