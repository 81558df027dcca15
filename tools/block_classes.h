// What the game's music analysis makes of a piece of music, block by block:
// the formation letter (A..E, or '-' for none) every 45,056-value block gets.
// The demo-song maker prints this so the tune can be shaped for the game, and
// the data tests use it to check the generated song. Self-contained (its own
// FFT) so it works without the game core.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace block_classes {

constexpr int FRAME = 2048;
constexpr int BLOCK = 45056;
constexpr int PASS1_STEP = 4096;

// The analysis reads each 16-bit value with its bytes turned round, the old
// high byte sign-extended.
inline std::int16_t turned_word(std::int16_t w) {
    auto u = static_cast<std::uint16_t>(w);
    auto low = static_cast<std::uint16_t>(u & 0xFF);
    auto high = static_cast<std::int16_t>(static_cast<std::int8_t>(u >> 8));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low << 8) | static_cast<std::uint16_t>(high));
}

inline void fft(std::vector<double>& re, std::vector<double>& im) {
    const std::size_t n = re.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double a = -2.0 * M_PI / static_cast<double>(len);
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const double wr = std::cos(a * static_cast<double>(k)), wi = std::sin(a * static_cast<double>(k));
                const std::size_t u = i + k, v = i + k + len / 2;
                const double xr = re[v] * wr - im[v] * wi, xi = re[v] * wi + im[v] * wr;
                re[v] = re[u] - xr;
                im[v] = im[u] - xi;
                re[u] += xr;
                im[u] += xi;
            }
        }
    }
}

// Largest weighted spectral magnitude of the frame starting at value s.
inline double frame_peak(const std::vector<std::int16_t>& turned, std::size_t s) {
    std::vector<double> re(FRAME, 0.0), im(FRAME, 0.0);
    for (std::size_t k = 0; k < FRAME; ++k)
        if (s + k < turned.size()) re[k] = turned[s + k] / 32767.0;
    fft(re, im);
    double peak = 0.0;
    for (int b = 0; b < FRAME / 2; ++b) {
        const double m = std::sqrt(re[b] * re[b] + im[b] * im[b]);
        peak = std::max(peak, m * (0.54 - 0.46 * std::cos(b * 6.283185307179586 * 0.0009765625)));
    }
    return peak;
}

struct Result {
    double peak_level = 0.0;            // the music's peak, capped at 60
    std::vector<double> block_peaks;    // one per block
    std::string letters;                // one per block: A..E or '-'
};

inline char letter_for(double block_peak, double peak_level) {
    if (!(block_peak > 10.0)) return '-';
    if (block_peak > peak_level - 10) return 'A';
    if (block_peak > peak_level - 16) return 'B';
    if (block_peak > peak_level - 20) return 'C';
    if (block_peak > peak_level - 24) return 'D';
    if (block_peak > peak_level - 30) return 'E';
    return '-';
}

// values: the WAV data chunk's 16-bit values, channels interleaved.
inline Result classify(const std::vector<std::int16_t>& values) {
    std::vector<std::int16_t> turned(values.size());
    std::transform(values.begin(), values.end(), turned.begin(), turned_word);
    Result r;
    for (std::size_t s = 0; s < turned.size(); s += PASS1_STEP)
        r.peak_level = std::max(r.peak_level, std::min(frame_peak(turned, s), 60.0));
    for (std::size_t s = 0; s < turned.size(); s += BLOCK) {
        const double peak = frame_peak(turned, s);
        r.block_peaks.push_back(peak);
        r.letters += letter_for(peak, r.peak_level);
    }
    return r;
}

}  // namespace block_classes
