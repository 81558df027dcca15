// In-place forward complex FFT.
#pragma once

void fft1(double* x, double* y, int n, int k);
