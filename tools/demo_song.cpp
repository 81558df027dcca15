// The demo tune. Everything is synthesized here from oscillators and a
// fixed-seed noise source, so the song is the same on every build.
//
// Form (bars of four beats): intro 0-3, verse 4-11, chorus 12-19,
// breakdown 20-23, last chorus 24-31, then the final chord rings out. In the
// game the intro brings mostly the blue fan (D) with some scissors (E), the
// verse alternates, the choruses bring the red formations (A, B) on their
// strong beats, and the breakdown drops back to the gentler ones.
#include "demo_song.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace demo_song {
namespace {

// Builds the tune from added-up notes on four stereo buses and mixes them down to 16-bit frames.
// render() walks the bars, asks section_of and chord_of what each one calls for, and passes a
// start frame to the instrument functions, which add onto a Bus so that overlapping sounds sum.
// Melodies are texts that phrase parses and play_melody lays end to end after the bar loop. The
// echoes run once their buses are complete, and the peak has to be known before the final scaling.
// The drums share one Noise, so the order of their calls is part of the sound.
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

// Equal-tempered pitch with 69 at 440 Hz, so 81 gives 440 * 2^(12/12) = 880 Hz. It takes a double
// because lead and pad pass fractions of a semitone for vibrato and detuning.
double midi_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Fixed-seed noise, -1..1.
struct Noise {
    // Must start nonzero: the shifts and xors turn 0 into 0 again, and the output would stay at
    // -1. Adding or dropping a drum hit in render() changes the noise of the hits after it.
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A stereo bus of float samples.
struct Bus {
    std::vector<double> l, r;
    explicit Bus(std::size_t frames) : l(frames, 0.0), r(frames, 0.0) {}
    std::size_t size() const { return l.size(); }
    void add(std::size_t i, double v, double pan) {  // pan -1 left .. 1 right
        // Tails that run past the end of the bus are dropped here, so the instruments need no
        // length check of their own.
        if (i >= l.size()) return;
        // Pan becomes an angle from 0 to 90 degrees. The squares of cosine and sine add up to 1,
        // so the power is the same at any position; in the centre both sides get 0.707 * v.
        const double a = (pan + 1.0) * PI / 4.0;
        l[i] += v * std::cos(a);
        r[i] += v * std::sin(a);
    }
};

// Zero-delay state-variable filter (low-pass and high-pass outputs).
struct Svf {
    // Integrator states carried from sample to sample, so each note or hit needs its own filter,
    // run once per sample in time order.
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, hp = 0.0;
    void run(double x, double cutoff, double q) {
        // The tangent below grows without limit at half the sample rate, so the cutoff stops at
        // 0.45 * 44100 = 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, RATE * 0.45);
        const double g = std::tan(PI * cutoff / RATE);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // The new state is twice the midpoint value less the old state, so v1 and v2 must both be
        // worked out before either state changes.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        hp = x - k * v1 - v2;
    }
};

// Band-limited sawtooth (polyBLEP).
struct Saw {
    double phase = 0.0;
    double next(double hz) {
        const double dt = hz / RATE;
        double v = 2.0 * phase - 1.0;
        // The bare ramp jumps from 1 to -1 at the wrap, which would alias. Within one sample step
        // on either side a parabola is subtracted so that both sides meet at 0: at phase 0, t is 0
        // and v becomes -1 + 1 = 0.
        if (phase < dt) {
            const double t = phase / dt;
            v -= t + t - t * t - 1.0;
        } else if (phase > 1.0 - dt) {
            const double t = (phase - 1.0) / dt;
            v -= t * t + t + t + 1.0;
        }
        phase += dt;
        // One subtraction is enough while hz stays below RATE, since dt is then under 1.
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// Attack / release envelope of a held note of len samples.
double held_env(std::size_t t, std::size_t len, double attack, double release) {
    const double ts = static_cast<double>(t) / RATE;
    double e = attack > 0 ? std::min(1.0, ts / attack) : 1.0;
    // The release falls in a straight line to 0 over release * RATE samples after len. Callers
    // must render at least that far or the note ends in a click: bass adds RATE / 50 = 882 samples
    // for its 0.02 s, pad RATE / 2 for its 0.5 s.
    if (t >= len) e *= std::max(0.0, 1.0 - static_cast<double>(t - len) / (release * RATE));
    return e;
}

// ------------------------------------------------------------------ drums

// thump: the first pressure lobe of the kick (a half sine of 18 ms), signed.
// The game judges a block by its first 23 ms, read with the bytes of each
// value turned round: there, positive values count as loud and negative ones
// as nearly silent, whatever their size. A kick that opens a beat with a
// strong push therefore makes the beat register close to the song's peak
// (formations A and B), a soft one opening with a slight pull keeps it low
// (D and E). The polarity of the lobe is not heard.
void kick(Bus& bus, std::size_t at, double gain, double thump, Noise& noise) {
    const std::size_t len = RATE * 4 / 10;
    double phase = 0.0;
    for (std::size_t t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        const double hz = 48.0 + 120.0 * std::exp(-ts / 0.035);
        // The pitch drops from 168 Hz towards 48 Hz, so the phase is summed step by step;
        // multiplying a changing hz by ts would give the wrong pitch.
        phase += TWO_PI * hz / RATE;
        double body = std::sin(phase) * std::exp(-ts / 0.16) * std::min(1.0, ts / 0.0015);
        // For about 794 samples the body is held down to 40 % so that the half sine decides the
        // opening pressure. The half sine starts and ends at 0 and so adds no step of its own.
        if (ts < 0.018) body = 0.4 * body + thump * std::sin(PI * ts / 0.018);
        const double click = noise.next() * std::exp(-ts / 0.002) * 0.25;
        // The decay has not reached zero at len, so the last 400 samples are ramped down to avoid
        // a click.
        const double fade = t + 400 > len ? static_cast<double>(len - t) / 400.0 : 1.0;
        bus.add(at + t, gain * (body + click) * fade, 0.0);
    }
}

// A tone of two sines decays with a 45 ms time constant under high-passed noise that takes 90 ms,
// so the hit starts with pitch and ends as rattle.
void snare(Bus& bus, std::size_t at, double gain, Noise& noise) {
    const std::size_t len = RATE * 3 / 10;
    Svf hp;
    for (std::size_t t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        const double tone = (std::sin(TWO_PI * 185.0 * ts) + 0.5 * std::sin(TWO_PI * 330.0 * ts)) *
                            std::exp(-ts / 0.045);
        hp.run(noise.next(), 1800.0, 0.7);
        const double rattle = hp.hp * std::exp(-ts / 0.09);
        const double fade = t + 200 > len ? static_cast<double>(len - t) / 200.0 : 1.0;
        bus.add(at + t, gain * (0.55 * tone + 0.8 * rattle) * fade, 0.1);
    }
}

// Two 7 kHz high-passes in series cut the lower range more steeply than one. Open and closed
// differ only in decay time; the length is six decays, where exp(-6) leaves about 0.25 % of the
// level.
void hat(Bus& bus, std::size_t at, double gain, bool open, Noise& noise) {
    const double decay = open ? 0.16 : 0.03;
    const auto len = static_cast<std::size_t>(decay * 6.0 * RATE);
    Svf hp1, hp2;
    for (std::size_t t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        hp1.run(noise.next(), 7000.0, 0.7);
        hp2.run(hp1.hp, 7000.0, 0.7);
        const double fade = t + 200 > len ? static_cast<double>(len - t) / 200.0 : 1.0;
        bus.add(at + t, gain * hp2.hp * std::exp(-ts / decay) * fade, 0.35);
    }
}

void crash(Bus& bus, std::size_t at, double gain, Noise& noise) {
    const std::size_t len = RATE * 2;
    Svf hp;
    for (std::size_t t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        hp.run(noise.next(), 4500.0, 0.6);
        // Moving the level between 0.65 and 1.35 at 5300 Hz is too fast to be heard as tremolo and
        // colours the noise instead.
        const double shimmer = 1.0 + 0.35 * std::sin(TWO_PI * 5300.0 * ts);
        const double fade = t + 2000 > len ? static_cast<double>(len - t) / 2000.0 : 1.0;
        const double v = gain * hp.hp * shimmer * std::exp(-ts / 0.7) * fade;
        bus.add(at + t, v, -0.3);
    }
}

// ------------------------------------------------------------ pitched parts

void bass(Bus& bus, std::size_t at, std::size_t len, int midi, double gain, double bright) {
    Saw saw;
    Svf lp;
    const double hz = midi_hz(midi);
    const std::size_t total = len + RATE / 50;
    double sub = 0.0;
    for (std::size_t t = 0; t < total; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        // The cutoff closes with a 70 ms time constant, which gives each note a pluck. With bright
        // at 0.9 it falls from 220 + 1620 = 1840 Hz towards 220 Hz.
        lp.run(saw.next(hz), 220.0 + bright * 1800.0 * std::exp(-ts / 0.07), 1.2);
        sub += TWO_PI * hz / RATE;
        const double e = held_env(t, len, 0.003, 0.02);
        bus.add(at + t, gain * e * (0.7 * lp.lp + 0.5 * std::sin(sub)), 0.0);
    }
}

void lead(Bus& bus, std::size_t at, std::size_t len, int midi, double gain) {
    Saw a, b;
    Svf lp;
    double pulse_phase = 0.0;
    const std::size_t total = len + RATE / 12;
    for (std::size_t t = 0; t < total; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        // Vibrato waits 0.15 s and grows over the next 0.2 s, so short notes stay nearly straight
        // and long ones swing by up to 0.18 semitone.
        const double vib = ts > 0.15 ? 0.18 * std::sin(TWO_PI * 5.5 * ts) * std::min(1.0, (ts - 0.15) / 0.2) : 0.0;
        const double hz = midi_hz(midi + vib);
        pulse_phase += hz / RATE;
        pulse_phase -= std::floor(pulse_phase);
        const double square = pulse_phase < 0.5 ? 0.5 : -0.5;
        // The saws lie about 6 cents above and below the pitch and beat against each other, which
        // thickens the tone; the square stays on the pitch itself.
        const double raw = 0.45 * a.next(hz * 1.0035) + 0.45 * b.next(hz / 1.0035) + 0.25 * square;
        lp.run(raw, 1800.0 + 2600.0 * std::exp(-ts / 0.18), 0.9);
        const double decay = 0.72 + 0.28 * std::exp(-ts / 0.12);
        const double e = held_env(t, len, 0.006, 0.08) * decay;
        bus.add(at + t, gain * e * lp.lp, -0.1);
    }
}

// Each chord note gets two saws, 9 cents flat on the left and 9 cents sharp on the right. In
// render() the release runs on past the bar line into the next pad's 0.35 s attack, so
// neighbouring chords cross-fade.
void pad(Bus& bus, std::size_t at, std::size_t len, const std::vector<int>& notes, double gain) {
    const std::size_t total = len + RATE / 2;
    int voice = 0;
    for (int midi : notes) {
        for (int side = -1; side <= 1; side += 2, ++voice) {
            Saw saw;
            // Keeps the fraction of 0.17 * voice, so the six voices of a three-note chord start at
            // 0, 0.17 and so on up to 0.85 of a cycle and their jumps do not coincide.
            saw.phase = 0.17 * voice - std::floor(0.17 * voice);
            Svf lp;
            const double hz = midi_hz(midi + 0.09 * side);
            for (std::size_t t = 0; t < total; ++t) {
                lp.run(saw.next(hz), 1300.0, 0.7);
                const double e = held_env(t, len, 0.35, 0.5);
                bus.add(at + t, gain * e * lp.lp, 0.55 * side);
            }
        }
    }
}

// Frequency modulation with the modulator an octave above the carrier. The index fades faster
// (0.12 s) than the level (0.45 s), so the strike is bright and the ring nears a plain sine.
void bell(Bus& bus, std::size_t at, int midi, double gain, double pan) {
    const std::size_t len = RATE * 12 / 10;
    const double hz = midi_hz(midi);
    for (std::size_t t = 0; t < len; ++t) {
        const double ts = static_cast<double>(t) / RATE;
        const double index = 2.2 * std::exp(-ts / 0.12);
        const double v = std::sin(TWO_PI * hz * ts + index * std::sin(TWO_PI * 2.0 * hz * ts));
        const double fade = t + 300 > len ? static_cast<double>(len - t) / 300.0 : 1.0;
        bus.add(at + t, gain * v * std::exp(-ts / 0.45) * std::min(1.0, ts / 0.002) * fade, pan);
    }
}

// Ping-pong echo of three sixteenths.
void echo(Bus& bus, double feedback, double wet) {
    const std::size_t d = 3 * STEP;
    std::vector<double> dl(bus.size(), 0.0), dr(bus.size(), 0.0);
    for (std::size_t i = d; i < bus.size(); ++i) {
        // Each side is fed from the other, so repeats change sides. The loop must run upwards,
        // because dr[i - d] has to be final when dl[i] reads it. With feedback and wet both 0.35,
        // the first repeat has 0.8 * 0.35 = 0.28 of the source and the next 0.098.
        dl[i] = bus.r[i - d] * 0.8 + dr[i - d] * feedback;
        dr[i] = bus.l[i - d] * 0.8 + dl[i - d] * feedback;
    }
    // Added in a pass of its own so that the loop above reads only the dry signal.
    for (std::size_t i = 0; i < bus.size(); ++i) {
        bus.l[i] += wet * dl[i];
        bus.r[i] += wet * dr[i];
    }
}

// ------------------------------------------------------------------- score

struct Note {
    int midi;   // 0: rest
    int steps;  // sixteenths
};

std::vector<Note> phrase(const char* text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        // An item reads pitch:sixteenths, so 76:3 holds pitch 76 for three sixteenths.
        const auto colon = item.find(':');
        notes.push_back({std::stoi(item.substr(0, colon)), std::stoi(item.substr(colon + 1))});
    }
    return notes;
}

struct Chord {
    int root;                // bass note
    std::vector<int> tones;  // pad voicing
};

// The voicings stay between 55 and 65, so the pad moves in small steps. Each has three tones,
// which the bell arpeggio relies on when it indexes 0 to 2.
const Chord AM{33, {57, 60, 64}};
const Chord F{29, {57, 60, 65}};
const Chord C{36, {55, 60, 64}};
const Chord G{31, {55, 59, 62}};
const Chord EM{28, {55, 59, 64}};

enum class Section { intro, verse, chorus, breakdown, finale };

Section section_of(int bar) {
    // Bars count from 0 and each bound is the first bar of the next section. The bounds are
    // multiples of 4, so bar % 4 in chord_of starts each section on the first chord of its
    // progression.
    if (bar < 4) return Section::intro;
    if (bar < 12) return Section::verse;
    if (bar < 20) return Section::chorus;
    if (bar < 24) return Section::breakdown;
    return Section::finale;
}

const Chord& chord_of(int bar) {
    static const Chord* verse[4] = {&AM, &F, &C, &G};
    static const Chord* chorus[4] = {&F, &G, &EM, &AM};
    const Section s = section_of(bar);
    if (s == Section::chorus || s == Section::finale) return bar == 31 ? AM : *chorus[bar % 4];
    return *verse[bar % 4];
}

// One line per bar, each adding up to 16 sixteenths, as in 3 + 1 + 2 + 2 + 4 + 4. play_melody only
// adds lengths, so a line with another sum would shift what follows against drums and chords.
const char* VERSE_MELODY =
    "76:3 76:1 74:2 72:2 74:4 69:4 "
    "72:4 74:2 76:2 77:4 76:4 "
    "79:4 76:2 74:2 72:4 67:4 "
    "71:2 72:2 74:4 71:8 "
    "76:3 76:1 74:2 72:2 74:4 76:4 "
    "77:4 79:2 77:2 76:4 72:4 "
    "74:2 76:2 79:4 76:2 74:2 72:4 "
    "74:4 71:4 74:2 76:2 79:4";

const char* CHORUS_MELODY =
    "81:4 79:2 77:2 79:4 81:4 "
    "83:2 81:2 79:4 74:4 79:4 "
    "79:4 76:2 79:2 83:4 79:4 "
    "81:8 76:4 0:4 "
    "81:4 79:2 77:2 79:4 84:4 "
    "83:4 81:2 79:2 83:4 86:4 "
    "88:6 86:2 83:4 79:4 "
    "81:12 0:4";

const char* BREAKDOWN_MELODY =
    "76:8 72:8 "
    "77:8 72:8 "
    "79:8 76:8 "
    "74:4 71:4 74:4 0:4";

// Matches the chorus up to the last bar, where the note is held for all 16 sixteenths instead of
// ending in a rest.
const char* FINALE_MELODY =
    "81:4 79:2 77:2 79:4 81:4 "
    "83:2 81:2 79:4 74:4 79:4 "
    "79:4 76:2 79:2 83:4 79:4 "
    "81:8 76:4 0:4 "
    "81:4 79:2 77:2 79:4 84:4 "
    "83:4 81:2 79:2 83:4 86:4 "
    "88:6 86:2 83:4 79:4 "
    "81:16";

void play_melody(Bus& bus, int first_bar, const char* text, double gain, int transpose = 0) {
    std::size_t at = static_cast<std::size_t>(first_bar) * 4 * BEAT;
    for (const Note& n : phrase(text)) {
        const std::size_t len = static_cast<std::size_t>(n.steps) * STEP;
        // The note is let go 1408 frames early so that repeated pitches are struck apart. steps
        // must be at least 1, as the subtraction is unsigned.
        if (n.midi > 0) lead(bus, at, len - STEP / 4, n.midi + transpose, gain);
        at += len;
    }
}

}  // namespace

std::vector<std::int16_t> render() {
    const std::size_t song_frames = static_cast<std::size_t>(BARS) * 4 * BEAT;
    const std::size_t frames = song_frames + RATE * 2;
    // Separate buses let the echo reach melody and keys while drums and bass stay dry. The mix
    // loop relies on their equal length.
    Bus drums(frames), low(frames), keys(frames), melody(frames);
    Noise noise(0x50BE11u);

    for (int bar = 0; bar < BARS; ++bar) {
        const Section s = section_of(bar);
        const Chord& chord = chord_of(bar);
        const std::size_t bar_at = static_cast<std::size_t>(bar) * 4 * BEAT;
        const bool loud = s == Section::chorus || s == Section::finale;

        // Drums.
        for (int beat = 0; beat < 4; ++beat) {
            const std::size_t at = bar_at + static_cast<std::size_t>(beat) * BEAT;
            if (bar == 31 && beat > 0) break;
            if (s == Section::verse) {
                if (beat == 0 || beat == 2) kick(drums, at, 0.9, 1.0, noise);
                if (beat == 2 && bar % 2 == 1) kick(drums, at + 2 * STEP, 0.7, 1.0, noise);
                if (beat == 1 || beat == 3) snare(drums, at, 0.55, noise);
                for (int e = 0; e < 2; ++e) hat(drums, at + e * 2 * STEP, e ? 0.22 : 0.3, false, noise);
            } else if (loud) {
                kick(drums, at, 1.0, beat % 2 ? 0.35 : 1.0, noise);
                if (beat == 1 || beat == 3) snare(drums, at, 0.7, noise);
                for (int q = 0; q < 4; ++q)
                    hat(drums, at + q * STEP, q == 2 ? 0.3 : 0.16, q == 2, noise);
            } else if (s == Section::intro) {
                kick(drums, at, 0.35, -0.2, noise);
                if (bar >= 2)
                    for (int e = 0; e < 2; ++e) hat(drums, at + e * 2 * STEP, 0.12, false, noise);
            } else if (s == Section::breakdown && bar == 23) {
                // A snare roll of 2, 2, 4 and 4 hits into the last chorus; its gain climbs from
                // 0.2 to 0.2 + 0.36 + 0.09 = 0.65.
                const int hits = beat < 2 ? 2 : 4;
                for (int h = 0; h < hits; ++h)
                    snare(drums, at + h * BEAT / hits, 0.2 + 0.12 * beat + 0.03 * h, noise);
            }
        }
        if (bar == 12 || bar == 16 || bar == 24 || bar == 28 || bar == 31) crash(drums, bar_at, 0.5, noise);
        if (bar == 3) {  // a small fill into the verse
            for (int h = 0; h < 4; ++h) snare(drums, bar_at + 3 * BEAT + h * STEP, 0.15 + 0.08 * h, noise);
        }

        // Bass: eighths in the verse, octave-jumping eighths in the choruses,
        // long notes in the breakdown, nothing in the intro.
        if (s == Section::verse) {
            for (int e = 0; e < 8; ++e)
                bass(low, bar_at + e * 2 * STEP, 2 * STEP - STEP / 3, chord.root, 0.5, 0.5);
        } else if (loud && bar < 31) {
            for (int e = 0; e < 8; ++e)
                bass(low, bar_at + e * 2 * STEP, 2 * STEP - STEP / 4, chord.root + (e % 2 ? 12 : 0), 0.55, 0.9);
        } else if (bar == 31) {
            bass(low, bar_at, 4 * BEAT, chord.root, 0.45, 0.9);
        } else if (s == Section::breakdown && bar >= 22) {
            bass(low, bar_at, 4 * BEAT - STEP, chord.root, 0.3, 0.2);
        }

        // Pad under everything but the verse.
        if (s != Section::verse) pad(keys, bar_at, 4 * BEAT - STEP / 2, chord.tones, s == Section::intro ? 0.07 : 0.05);

        // Bell arpeggio in the quiet parts.
        if (s == Section::intro || s == Section::breakdown) {
            static const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int e = 0; e < 8; ++e) {
                const int midi = chord.tones[order[e]] + 12;
                bell(keys, bar_at + e * 2 * STEP, midi, 0.09, e % 2 ? 0.4 : -0.4);
            }
        }
    }

    play_melody(melody, 4, VERSE_MELODY, 0.3);
    play_melody(melody, 12, CHORUS_MELODY, 0.36);
    play_melody(melody, 20, BREAKDOWN_MELODY, 0.2);
    play_melody(melody, 24, FINALE_MELODY, 0.36);
    // Only after the last note is in, since echo reads the bus once and would miss anything added
    // later.
    echo(melody, 0.35, 0.35);
    echo(keys, 0.3, 0.25);

    // Mix, then a gentle soft clip and a fade over the last two seconds.
    std::vector<double> mix(frames * 2);
    // Starts above zero so that the division for scale is defined even for a silent mix.
    double peak = 1e-9;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = drums.l[i] + low.l[i] + keys.l[i] + melody.l[i];
        const double r = drums.r[i] + low.r[i] + keys.r[i] + melody.r[i];
        mix[2 * i] = std::tanh(1.1 * l);
        mix[2 * i + 1] = std::tanh(1.1 * r);
        peak = std::max({peak, std::abs(mix[2 * i]), std::abs(mix[2 * i + 1])});
    }
    std::vector<std::int16_t> out(frames * 2);
    // The loudest sample lands on about 30473, and fade never exceeds 1, so the cast to 16 bits
    // cannot overflow.
    const double scale = 0.93 * 32767.0 / peak;
    for (std::size_t i = 0; i < frames; ++i) {
        double fade = 1.0;
        // Falls linearly over the 88200 extra frames: one second past the last bar it is 0.5.
        if (i > song_frames) fade = std::max(0.0, 1.0 - static_cast<double>(i - song_frames) / (RATE * 2));
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] = static_cast<std::int16_t>(std::lround(mix[2 * i + c] * scale * fade));
    }
    return out;
}

}  // namespace demo_song
