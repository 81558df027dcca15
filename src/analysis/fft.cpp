#include "analysis/fft.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The twiddle factors of every (stage, j) pair for one size, worked out with
// the very expressions the butterflies would use, so the values are the
// same to the bit; and the swaps of the bit-reversal reordering. The
// analysis calls fft1 thousands of times at one size.
struct Twiddles {
    int n = 0;
    std::vector<double> c, s;
    std::vector<std::pair<int, int>> swaps;
};

const Twiddles& twiddles_for(int n) {
    static thread_local Twiddles t;
    if (t.n != n) {
        t.c.clear();
        t.s.clear();
        t.swaps.clear();
        for (int span = n; span >= 2; span /= 2) {
            int half = span / 2;
            double step = -2.0 * std::numbers::pi / span;
            for (int j = 0; j < half; ++j) {
                double a = j * step;
                t.c.push_back(std::cos(a));
                t.s.push_back(std::sin(a));
            }
        }
        int j = 0;
        for (int i = 0; i < n - 1; ++i) {
            if (i < j) t.swaps.emplace_back(i, j);
            int m = n / 2;
            while (m <= j && m > 0) {
                j -= m;
                m /= 2;
            }
            j += m;
        }
        t.n = n;
    }
    return t;
}

// One butterfly: (x[i], y[i]) and (x[l], y[l]) with the twiddle (c, s).
inline void butterfly(double* x, double* y, int i, int l, double c, double s) {
    double xt = x[i] - x[l];
    x[i] = x[i] + x[l];
    double yt = y[i] - y[l];
    y[i] = y[i] + y[l];
    x[l] = xt * c - yt * s;
    y[l] = xt * s + yt * c;
}

// The butterflies of one stage with span 2 * half, group by group. Every
// pair of the stage is touched once and the pairs share no elements, so
// walking the groups in the outer loop (rather than the twiddles) gives the
// very same values; it lets neighbouring pairs go two at a time, each with
// the same multiplications, subtractions and additions as one alone.
void stage(double* x, double* y, int n, int half, const double* c, const double* s) {
    const int span = 2 * half;
    for (int g = 0; g < n; g += span) {
        int j = 0;
#if defined(__SSE2__)
        for (; j + 2 <= half; j += 2) {
            const int i = g + j, l = i + half;
            __m128d xi = _mm_loadu_pd(x + i), xl = _mm_loadu_pd(x + l);
            __m128d yi = _mm_loadu_pd(y + i), yl = _mm_loadu_pd(y + l);
            __m128d cj = _mm_loadu_pd(c + j), sj = _mm_loadu_pd(s + j);
            __m128d xt = _mm_sub_pd(xi, xl);
            _mm_storeu_pd(x + i, _mm_add_pd(xi, xl));
            __m128d yt = _mm_sub_pd(yi, yl);
            _mm_storeu_pd(y + i, _mm_add_pd(yi, yl));
            _mm_storeu_pd(x + l, _mm_sub_pd(_mm_mul_pd(xt, cj), _mm_mul_pd(yt, sj)));
            _mm_storeu_pd(y + l, _mm_add_pd(_mm_mul_pd(xt, sj), _mm_mul_pd(yt, cj)));
        }
#endif
        for (; j < half; ++j) butterfly(x, y, g + j, g + j + half, c[j], s[j]);
    }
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
        stage(x, y, n, half, tw.c.data() + factor, tw.s.data() + factor);
        factor += half;
    }

    // Bit-reversal reordering of both arrays.
    for (const auto& [i, j] : tw.swaps) {
        std::swap(x[i], x[j]);
        std::swap(y[i], y[j]);
    }
}
