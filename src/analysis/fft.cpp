#include "analysis/fft.h"

void fft1(double*, double*, int, int) {}
