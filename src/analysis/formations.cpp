#include "analysis/formations.h"

bool add_block_formation(int, double, double) { return false; }
void add_sweep_formation(int) {}
