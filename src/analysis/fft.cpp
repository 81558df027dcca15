#include "analysis/fft.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The twiddle factors of every (stage, j) pair for one size, worked out with
// the very expressions the butterflies would use, so the values are the
// same to the bit; the analysis calls fft1 thousands of times at one size.
struct Twiddles {
    int n = 0;
    std::vector<double> c, s;
};

const Twiddles& twiddles_for(int n) {
    static thread_local Twiddles t;
    if (t.n != n) {
        t.c.clear();
        t.s.clear();
        for (int span = n; span >= 2; span /= 2) {
            int half = span / 2;
            double step = -2.0 * std::numbers::pi / span;
            for (int j = 0; j < half; ++j) {
                double a = j * step;
                t.c.push_back(std::cos(a));
                t.s.push_back(std::sin(a));
            }
        }
        t.n = n;
    }
    return t;
}

}  // namespace

void fft1(double* x, double* y, int n, int k) {
    // n must be 2^k (k beyond 30 does not fit an int, so it cannot match)
    if (k < 0 || k > 30 || (1 << k) != n) {
        std::printf("Error : n != 2 ^ k  in fft1()\n");
        return;
    }

    // Butterflies on naturally ordered input (decimation in frequency); the
    // twiddle factor of each (stage, j) serves every group of the stage.
    const Twiddles& tw = twiddles_for(n);
    int factor = 0;
    for (int span = n; span >= 2; span /= 2) {
        int half = span / 2;
        for (int j = 0; j < half; ++j, ++factor) {
            double c = tw.c[factor];
            double s = tw.s[factor];
            for (int i = j; i < n; i += span) {
                int l = i + half;
                double xt = x[i] - x[l];
                x[i] = x[i] + x[l];
                double yt = y[i] - y[l];
                y[i] = y[i] + y[l];
                x[l] = xt * c - yt * s;
                y[l] = xt * s + yt * c;
            }
        }
    }

    // Bit-reversal reordering of both arrays.
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            double t = x[i];
            x[i] = x[j];
            x[j] = t;
            t = y[i];
            y[i] = y[j];
            y[j] = t;
        }
        int m = n / 2;
        while (m <= j && m > 0) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}
