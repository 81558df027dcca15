// In-place forward complex FFT.
#pragma once

// Forward transform of the n points x[t] + i*y[t] (n = 2^k), in place, in
// natural order, without scaling. When n is not 2^k it prints an error line
// on standard output and leaves both arrays as they were.
void fft1(double* x, double* y, int n, int k);
