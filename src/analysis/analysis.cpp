#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "analysis/fft.h"
#include "analysis/formations.h"
#include "kit/kit.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/blocks.h"
#include "core/game_state.h"
#include "core/lifecycle.h"
#include "field/bullet.h"

int sample_count = 0;
double frame_re[ANALYSIS_FRAME];
double frame_im[ANALYSIS_FRAME];
double magnitudes[ANALYSIS_BINS];
double peak_level = 0;
double block_peak = 0;
double loudness_sum = 0;
bool sweep_allowed = true;

namespace {

constexpr int FRAME = ANALYSIS_FRAME;
constexpr int BINS = ANALYSIS_BINS;
static_assert(BINS == LEVELS_PER_BLOCK, "every analysed block writes one level value per bin");
constexpr int PEAK_STEP = 4096;       // pass 1: one frame per 4,096 samples
constexpr int LEVEL_PERIOD = 2 * BLOCK_SAMPLES;  // level values from every other block
constexpr int SWEEP_PERIOD = 16384;   // the sweep mark, every fourth block
constexpr double PEAK_CAP = 60.0;
constexpr int CHART_GROWTH = 40;

char progress_text[16];
std::int16_t frame_words[FRAME];  // the frame's samples, as read
const char* const MUSIC_UNPLAYABLE_MESSAGE = "音楽ファイルを再生できません。";

// The Hamming curve over the 1,024 bins (0.08 at bin 0, 1.0 at bin 512),
// worked out once: the same values every frame would compute.
struct BinWeights {
    double w[BINS];
    BinWeights() {
        for (int b = 0; b < BINS; ++b) w[b] = 0.54 - 0.46 * std::cos(b * 6.283185307179586 * 0.0009765625);
    }
};
const BinWeights bin_weights;

}  // namespace

std::int16_t transform_word(std::int16_t w) {
    auto bits = static_cast<std::uint16_t>(w);
    auto low = static_cast<std::uint16_t>(bits & 0xFF);
    auto high = static_cast<std::int8_t>(bits >> 8);
    auto high_extended = static_cast<std::uint16_t>(static_cast<std::int16_t>(high));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((low << 8) | high_extended));
}

void count_samples() {
    sample_count = data_size / 2;
    if (sample_count < 0) sample_count = 0;
}

void read_samples(int s, std::int16_t* out, int count) {
    if (count <= 0) return;
    // Past the chunk's n samples lies no music (a chunk after it, or the
    // file's end): silence, not read.
    const int within = std::clamp(sample_count - s, 0, count);
    std::fill(out + within, out + count, std::int16_t{0});
    count = within;
    if (count == 0) return;
    if (!music_file) {
        std::fill(out, out + count, std::int16_t{0});
        return;
    }
    // The data lies inside the file (its size was cut to the file, which is
    // no longer than a long can reach): a seek or read that fails is the
    // disk's failure, not silence, and a chart of the part read would pass
    // for the song's.
    if (std::fseek(music_file, data_offset + 2L * s, SEEK_SET) != 0) fail_with_message(MUSIC_UNREADABLE_MESSAGE);
    std::size_t got = std::fread(out, sizeof(std::int16_t), static_cast<std::size_t>(count), music_file);
    if (got < static_cast<std::size_t>(count) && std::ferror(music_file)) fail_with_message(MUSIC_UNREADABLE_MESSAGE);
    // otherwise the rest is silence
    std::fill(out + got, out + count, std::int16_t{0});
    // The file's words are little-endian, as is every platform the game runs on.
    for (int k = 0; k < count; ++k) out[k] = transform_word(out[k]);
}

void analyze_frame(int s) {
    read_samples(s, frame_words, FRAME);
    for (int k = 0; k < FRAME; ++k) {
        frame_re[k] = frame_words[k] / 32767.0;
        frame_im[k] = 0.0;
    }
    fft1(frame_re, frame_im, FRAME, ANALYSIS_FRAME_BITS);
    for (int b = 0; b < BINS; ++b) {
        double r = frame_re[b];
        double i = frame_im[b];
        double m = std::sqrt(r * r + i * i);
        magnitudes[b] = m * bin_weights.w[b];
    }
}

void find_peak_level() {
    peak_level = 0;
    for (int s = 0; s < sample_count; s += PEAK_STEP) {
        // The browser's tab has the thread now and then (it brings the
        // song's next pages meanwhile).
        kit::yield_between_frames();
        analyze_frame(s);
        for (int b = 0; b < BINS; ++b)
            if (magnitudes[b] > peak_level) peak_level = std::min(magnitudes[b], PEAK_CAP);
    }
}

int level_value(double magnitude) { return std::min(12, static_cast<int>(magnitude) / 3); }

void grow_chart() {
    std::size_t records = static_cast<std::size_t>(game.ene_count) + CHART_GROWTH;
    void* grown = std::realloc(game.ene, records * sizeof(Bullet));
    if (!grown) fail_for_chart_memory();
    game.ene = static_cast<Bullet*>(grown);
    game.ene_count += CHART_GROWTH;
}

void analyze_blocks() {
    block_pos = 0;
    game.bar_position = 0;
    ene_used = 0;
    loudness_sum = 0.0;
    sweep_allowed = true;
    if (sample_count < 1) return;
    const std::uint32_t white = kit::pack_color(255, 255, 255);
    do {
        if (kit::pump_messages() == -1) break;
        if (kit::clear_screen() == -1) break;

        analyze_frame(block_pos);
        int p = block_pos + BLOCK_SAMPLES;  // pass 2: one frame per block
        block_pos = p;

        // Level values for the bars, from every other block.
        if (p % LEVEL_PERIOD != 0) {
            for (int b = 0; b < LEVELS_PER_BLOCK; ++b) {
                // bar_levels holds exactly what these writes need; never
                // write past it (bar_count stays what was written).
                if (static_cast<std::size_t>(game.bar_position) < game.bar_levels.size()) {
                    game.bar_levels[game.bar_position] = static_cast<std::int8_t>(level_value(magnitudes[b]));
                    game.bar_position += 1;
                }
                loudness_sum += magnitudes[b];
            }
        }

        block_peak = *std::max_element(magnitudes, magnitudes + BINS);

        if (ene_used + CHART_GROWTH >= game.ene_count) grow_chart();

        if (add_block_formation(p, block_peak, peak_level)) sweep_allowed = false;

        if (p % SWEEP_PERIOD == 0) {
            if (loudness_sum > 0 && sweep_allowed) add_sweep_formation(p);
            loudness_sum = 0.0;
            sweep_allowed = true;
        }

        block_pos = std::min(p, sample_count);

        std::snprintf(progress_text, sizeof progress_text, "%.2lf%%",
                      static_cast<double>(block_pos) / sample_count * 100);
        kit::draw_text(280, 180, "解析中", white, 0);
        kit::draw_text(280, 220, progress_text, white, 0);
        // The progress screen never waits for the display: the analysis
        // runs at the speed of its work, and the window shows the newest
        // percentage at its own rate.
        kit::present_progress();
    } while (block_pos < sample_count);
}

void finish_analysis() {
    game.ene_count = ene_used;
    if (music_file) std::fclose(music_file);
    music_file = nullptr;
    game.bar_count = game.bar_position;
    game.bar_position = 0;
    // The music of the previous choice is not needed any more.
    if (game.music_sound != -1) kit::delete_sound(game.music_sound);
    game.music_sound = kit::load_sound(chosen_path, 3);
    kit::set_sound_volume(game.music_sound, 100);
}

bool analyze_music() {
    if (!prepare_music_file()) return false;
    count_samples();
    // The FFT's tables are the passes' only memory.
    try {
        find_peak_level();
        analyze_blocks();
    } catch (const std::bad_alloc&) {
        fail_for_memory();
    }
    finish_analysis();
    // Music the mixer cannot load (a file it does not take, or a song too
    // long to hold) would play silently and never end: the player is told,
    // and nothing is left of the choice.
    if (game.music_sound == -1) {
        // The temporary WAV goes first: the game may be ended while the
        // box is up, and it never outlives the game.
        remove_temporary_wav();
        kit::message_box(MUSIC_UNPLAYABLE_MESSAGE, GAME_TITLE, kit::MB_OK | kit::MB_ICONERROR);
        return false;
    }
    return true;
}
