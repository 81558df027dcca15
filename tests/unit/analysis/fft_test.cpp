// The forward FFT the analysis uses on every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/fft.h"

namespace {

// Checks fft1 from several sides: signals whose spectrum is known in closed form, arguments it
// must refuse, a direct sum on random input, and a bit-for-bit comparison with a plain
// reimplementation. The real and imaginary parts travel as two separate arrays that fft1
// overwrites, so a test that needs the input afterwards computes its reference or takes a copy
// before the call. Tolerances are absolute for the closed-form cases and relative to the largest
// bin for the random one.
constexpr double PI = std::numbers::pi;

struct Signal {
    std::vector<double> x, y;
    explicit Signal(int n) : x(n, 0.0), y(n, 0.0) {}
    // k is passed separately from the size, so the caller must keep the size at 2^k.
    void transform(int k) { fft1(x.data(), y.data(), static_cast<int>(x.size()), k); }
};

// Largest |value| over the bins except the listed ones.
double largest_elsewhere(const Signal& s, std::vector<int> skip) {
    double worst = 0;
    for (int b = 0; b < static_cast<int>(s.x.size()); ++b) {
        bool skipped = false;
        for (int k : skip) skipped |= (k == b);
        if (!skipped) worst = std::max(worst, std::hypot(s.x[b], s.y[b]));
    }
    return worst;
}

// Only the t = 0 term is nonzero and its factor is 1 in every bin, so each bin must come out as 1
// + 0i.
TEST(Fft, ImpulseGivesFlatSpectrum) {
    for (int k : {1, 3, 11}) {
        int n = 1 << k;
        Signal s(n);
        s.x[0] = 1.0;
        s.transform(k);
        for (int b = 0; b < n; ++b) {
            EXPECT_NEAR(s.x[b], 1.0, 1e-12) << "n=" << n << " b=" << b;
            EXPECT_NEAR(s.y[b], 0.0, 1e-12) << "n=" << n << " b=" << b;
        }
    }
}

// The sum is not divided by n: 2048 samples of 0.25 give 512 in bin 0.
TEST(Fft, ConstantGoesToBinZeroUnscaled) {
    Signal s(2048);
    for (double& v : s.x) v = 0.25;
    s.transform(11);
    EXPECT_NEAR(s.x[0], 2048 * 0.25, 1e-9);
    EXPECT_NEAR(s.y[0], 0.0, 1e-9);
    EXPECT_LT(largest_elsewhere(s, {0}), 1e-9);
}

// e^(+2 pi i b0 t / n) lands on bin b0 only: the exponent of the transform is
// negative.
TEST(Fft, ComplexExponentialLandsOnItsBin) {
    const int n = 2048;
    for (int b0 : {1, 5, 300, 1023, 1500}) {
        Signal s(n);
        for (int t = 0; t < n; ++t) {
            s.x[t] = std::cos(2 * PI * b0 * t / n);
            s.y[t] = std::sin(2 * PI * b0 * t / n);
        }
        s.transform(11);
        EXPECT_NEAR(s.x[b0], n, 1e-7) << b0;
        EXPECT_NEAR(s.y[b0], 0.0, 1e-7) << b0;
        // An exponent of the opposite sign would put the peak here, for example in bin 1748
        // instead of 300.
        EXPECT_NEAR(std::hypot(s.x[n - b0], s.y[n - b0]), 0.0, 1e-7) << b0;
        EXPECT_LT(largest_elsewhere(s, {b0}), 1e-7) << b0;
    }
}

// A cosine is half the sum of two opposite exponentials, so each mirror bin gets n / 2 = 1024; for
// b0 = 512 these are bins 512 and 1536.
TEST(Fft, RealCosineSplitsBetweenMirrorBins) {
    const int n = 2048;
    for (int b0 : {1, 7, 512, 1000}) {
        Signal s(n);
        for (int t = 0; t < n; ++t) s.x[t] = std::cos(2 * PI * b0 * t / n);
        s.transform(11);
        EXPECT_NEAR(s.x[b0], n / 2.0, 1e-7) << b0;
        EXPECT_NEAR(s.x[n - b0], n / 2.0, 1e-7) << b0;
        EXPECT_NEAR(s.y[b0], 0.0, 1e-7) << b0;
        EXPECT_NEAR(s.y[n - b0], 0.0, 1e-7) << b0;
        EXPECT_LT(largest_elsewhere(s, {b0, n - b0}), 1e-7) << b0;
    }
}

TEST(Fft, WrongExponentPrintsAndLeavesArrays) {
    struct Case {
        // 2048 is 2^11, so 10 and 12 miss by one on either side; 1000 is no power of two, 2^0 is 1
        // and not 0, and -1 and 40 are no valid shifts of a 32-bit int.
        int n, k;
    } cases[] = {{2048, 10}, {2048, 12}, {1000, 10}, {16, -1}, {0, 0}, {2048, 40}};
    for (const Case& c : cases) {
        // Keeps one element for n = 0, so there is still a value to find unchanged.
        int size = std::max(c.n, 1);
        Signal s(size);
        for (int t = 0; t < size; ++t) {
            s.x[t] = t * 0.5 + 1;
            s.y[t] = -t;
        }
        Signal before = s;
        testing::internal::CaptureStdout();
        // Called directly because Signal::transform would pass the vector's size, which is 1 and
        // not 0 in the n = 0 case.
        fft1(s.x.data(), s.y.data(), c.n, c.k);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Error : n != 2 ^ k  in fft1()\n") << c.n << " " << c.k;
        EXPECT_EQ(s.x, before.x) << c.n << " " << c.k;
        EXPECT_EQ(s.y, before.y) << c.n << " " << c.k;
    }
}

TEST(Fft, SinglePointIsItsOwnTransform) {
    Signal s(1);
    s.x[0] = 3.5;
    s.y[0] = -2.0;
    testing::internal::CaptureStdout();
    s.transform(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(s.x[0], 3.5);
    EXPECT_EQ(s.y[0], -2.0);
}

// Against the plain O(n^2) sum on random complex input.
TEST(Fft, MatchesDirectTransformOnRandomInput) {
    std::mt19937 rng(20240613);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int k : {2, 5, 8, 11}) {
        int n = 1 << k;
        Signal s(n);
        for (int t = 0; t < n; ++t) {
            s.x[t] = value(rng);
            s.y[t] = value(rng);
        }
        std::vector<std::complex<long double>> turn(n), direct(n);
        // Factors repeat every n steps, so one turn of them serves all products b * t: with n = 4,
        // b = 3 and t = 3 use entry 9 % 4 = 1.
        for (int m = 0; m < n; ++m) turn[m] = std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * m / n);
        for (int b = 0; b < n; ++b) {
            std::complex<long double> sum = 0;
            for (int t = 0; t < n; ++t)
                sum += std::complex<long double>(s.x[t], s.y[t]) * turn[(static_cast<long long>(b) * t) % n];
            direct[b] = sum;
        }
        double scale = 0;
        for (auto& v : direct) scale = std::max(scale, static_cast<double>(std::abs(v)));
        s.transform(k);
        for (int b = 0; b < n; ++b) {
            double err = std::hypot(s.x[b] - static_cast<double>(direct[b].real()),
                                    s.y[b] - static_cast<double>(direct[b].imag()));
            EXPECT_LE(err, 1e-9 * scale) << "n=" << n << " b=" << b;
        }
    }
}

}  // namespace

// The butterflies with every twiddle factor worked out from its angle on the
// spot: fft1's answers must match it to the bit, whatever it keeps between
// calls.
static void fft_from_angles(double* x, double* y, int n) {
    // Each pass halves the span, putting sums in the upper half and turned differences in the
    // lower, which leaves the bins in bit-reversed order.
    for (int span = n; span >= 2; span /= 2) {
        int half = span / 2;
        double step = -2.0 * std::numbers::pi / span;
        for (int j = 0; j < half; ++j) {
            double a = j * step;
            double c = std::cos(a), s = std::sin(a);
            for (int i = j; i < n; i += span) {
                int l = i + half;
                // The difference must be taken before x[i] is overwritten by the sum.
                double xt = x[i] - x[l];
                x[i] = x[i] + x[l];
                double yt = y[i] - y[l];
                y[i] = y[i] + y[l];
                x[l] = xt * c - yt * s;
                y[l] = xt * s + yt * c;
            }
        }
    }
    // Undoes the bit reversal, with j as the reversed i: for n = 8, i = 1, 2, 3 pair with j = 4,
    // 2, 6. The loop stops before i = n - 1, which maps to itself and would leave the carry loop
    // below spinning with m = 0.
    for (int i = 0, j = 0; i < n - 1; ++i) {
        // Swaps each pair once; without the test the second visit would swap it back.
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        int m = n / 2;
        while (m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

TEST(Fft, BitIdenticalToFactorsFromTheirAngles) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int k : {11, 3, 11, 10}) {  // sizes change between calls
        int n = 1 << k;
        std::vector<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = dist(rng);
            y[i] = dist(rng);
        }
        std::vector<double> rx = x, ry = y;
        fft1(x.data(), y.data(), n, k);
        fft_from_angles(rx.data(), ry.data(), n);
        for (int i = 0; i < n; ++i) {
            // Comparing bytes also tells 0.0 from -0.0, which == would accept as equal.
            ASSERT_EQ(std::memcmp(&x[i], &rx[i], sizeof(double)), 0) << "n=" << n << " bin " << i;
            ASSERT_EQ(std::memcmp(&y[i], &ry[i], sizeof(double)), 0) << "n=" << n << " bin " << i;
        }
    }
}
