// The demo tune that ships with the game: an original synthesized piece of
// about a minute (drums, bass, pad, bell arpeggio and a lead melody).
#pragma once

#include <cstdint>
#include <vector>

namespace demo_song {

constexpr int RATE = 44100;
// One beat lasts exactly one analysis block of the game (45,056 interleaved
// values = 22,528 stereo frames), so every block starts on a beat and the
// drums that open a block decide the formation it gets (about 117.45 BPM).
constexpr int BEAT = 22528;
constexpr int STEP = BEAT / 4;  // a sixteenth note
constexpr int BARS = 32;

// The whole song, 16-bit stereo, channels interleaved (left, right).
std::vector<std::int16_t> render();

}  // namespace demo_song
