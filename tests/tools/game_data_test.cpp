// The data that the build makes into the run folder: pictures, hit sound and
// the demo song, checked as files and as the game takes them in.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../tools/block_classes.h"
#include "analysis/analysis.h"
#include "music/music_input.h"
#include "music/wav_header.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/world.h"

namespace fs = std::filesystem;

namespace {

fs::path run_dir() {
    const char* dir = std::getenv("SONABEL_RUN_DIR");
    return dir ? fs::path(dir) : fs::path("run");
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

// ------------------------------------------------------------------ pictures

struct Picture {
    const char* name;
    std::uint32_t width, height;
    int corner_alpha_min, corner_alpha_max;
};

// Full pictures are opaque; the bullets glow out to nothing at their corners;
// the ship/bar square is filled to its edges; the thin line fades at its rim.
const Picture PICTURES[] = {
    {"TOP.png", 640, 480, 255, 255},        {"BGI.png", 640, 480, 255, 255},
    {"Bullet_RED.png", 64, 64, 0, 0},       {"Bullet_BLUE.png", 64, 64, 0, 0},
    {"Bullet_GREEN.png", 64, 64, 0, 0},     {"Bullet_VIOLET.png", 64, 64, 0, 0},
    {"Bullet.png", 16, 16, 200, 255},       {"Bullet2.png", 64, 8, 0, 60},
};

struct Rgba {
    int r, g, b, a;
};

// Pixels as the game's image loader reads them.
struct Loaded {
    SDL_Surface* s = nullptr;
    explicit Loaded(const fs::path& p) {
        if (SDL_Surface* raw = IMG_Load(p.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Loaded() { SDL_FreeSurface(s); }
    Rgba at(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    double luma(int x, int y) const {
        const Rgba c = at(x, y);
        return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
};

TEST(GameData, PicturesArePngsOfTheirSizes) {
    for (const Picture& pic : PICTURES) {
        SCOPED_TRACE(pic.name);
        const std::string bytes = read_file(run_dir() / "Resorce" / pic.name);
        ASSERT_GE(bytes.size(), 33u);
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(bytes.substr(12, 4), "IHDR");
        EXPECT_EQ(be32(bytes, 16), pic.width);
        EXPECT_EQ(be32(bytes, 20), pic.height);
        EXPECT_EQ(bytes[24], 8);  // bits per channel
        EXPECT_EQ(bytes[25], 6);  // RGBA
        Loaded img(run_dir() / "Resorce" / pic.name);
        ASSERT_NE(img.s, nullptr) << IMG_GetError();
        const int w = static_cast<int>(pic.width), h = static_cast<int>(pic.height);
        const Rgba centre = img.at(w / 2, h / 2);
        EXPECT_EQ(centre.a, 255);
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            EXPECT_GE(img.at(x, y).a, pic.corner_alpha_min) << x << "," << y;
            EXPECT_LE(img.at(x, y).a, pic.corner_alpha_max) << x << "," << y;
        }
    }
}

// Bullets: a white-hot core, their own colour around it.
TEST(GameData, BulletsShowTheirColoursAroundABrightCore) {
    struct Case {
        const char* name;
        int channel;  // the strongest channel of the body: 0 r, 1 g, 2 b
    };
    for (Case c : {Case{"Bullet_RED.png", 0}, Case{"Bullet_BLUE.png", 2}, Case{"Bullet_GREEN.png", 1},
                   Case{"Bullet_VIOLET.png", 2}}) {
        SCOPED_TRACE(c.name);
        Loaded img(run_dir() / "Resorce" / c.name);
        ASSERT_NE(img.s, nullptr);
        EXPECT_GT(img.luma(32, 32), 230.0);
        const Rgba body = img.at(32 + 18, 32);
        const int v[3] = {body.r, body.g, body.b};
        for (int k = 0; k < 3; ++k) {
            if (k == c.channel) continue;
            EXPECT_GT(v[c.channel], v[k] + 40) << "channel " << k;
        }
        EXPECT_GT(body.a, 200);
    }
}

// The title's menu texts are grey and white on the lower part of the title
// picture, the play's white texts and bullets anywhere on the field.
TEST(GameData, TextsFallOnDarkParts) {
    Loaded top(run_dir() / "Resorce" / "TOP.png");
    Loaded field(run_dir() / "Resorce" / "BGI.png");
    ASSERT_NE(top.s, nullptr);
    ASSERT_NE(field.s, nullptr);
    double top_max = 0, field_sum = 0, field_max = 0;
    for (int y = 375; y < 462; ++y)
        for (int x = 155; x < 485; ++x) top_max = std::max(top_max, top.luma(x, y));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            field_sum += field.luma(x, y);
            field_max = std::max(field_max, field.luma(x, y));
        }
    EXPECT_LT(top_max, 45.0);
    EXPECT_LT(field_sum / (640 * 480), 25.0);
    EXPECT_LT(field_max, 90.0);
    // The title itself is bright: the name is drawn large above the menu.
    double title_max = 0;
    for (int y = 100; y < 240; ++y)
        for (int x = 100; x < 540; ++x) title_max = std::max(title_max, top.luma(x, y));
    EXPECT_GT(title_max, 200.0);
}

// --------------------------------------------------------------------- sounds

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

Wav read_wav(const fs::path& p) {
    const std::string b = read_file(p);
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0 || le32(b, 40) != b.size() - 44 || le32(b, 4) != b.size() - 8)
        return w;
    w.channels = le16(b, 22);
    w.rate = static_cast<int>(le32(b, 24));
    w.bits = le16(b, 34);
    w.samples.resize((b.size() - 44) / 2);
    std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
    return w;
}

// Zero crossings per second of the first channel in [from, to) seconds.
double crossings(const Wav& w, double from, double to) {
    const auto a = static_cast<std::size_t>(from * w.rate), e = static_cast<std::size_t>(to * w.rate);
    int count = 0;
    for (std::size_t i = a + 1; i < e; ++i)
        count += (w.samples[(i - 1) * w.channels] < 0) != (w.samples[i * w.channels] < 0);
    return count / (to - from);
}

TEST(GameData, HitSoundIsAShortFallingBlip) {
    const Wav w = read_wav(run_dir() / "ピチューン効果音.wav");
    ASSERT_FALSE(w.samples.empty());
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    ASSERT_TRUE(w.channels == 1 || w.channels == 2);
    const double seconds = static_cast<double>(w.samples.size()) / w.channels / w.rate;
    EXPECT_GT(seconds, 0.25);
    EXPECT_LT(seconds, 0.6);
    int peak = 0;
    for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 16000);
    EXPECT_LT(std::abs(w.samples.back()), 200);
    // The pitch falls: far more crossings early than late.
    EXPECT_GT(crossings(w, 0.0, 0.05), 2.0 * crossings(w, seconds - 0.15, seconds - 0.01));
}

// The chart the game made, read back as one letter per block: A..E for the
// formation the block chose, '-' for none (the sweeps F are left out).
std::string chart_letters(int blocks) {
    std::string letters(static_cast<std::size_t>(blocks), '-');
    for (int i = 0; i < game.ene_count;) {
        const Bullet& b = game.ene[i];
        char letter;
        int size;
        if (b.kind == 1 && b.y == 170.0f) letter = 'A', size = 4;
        else if (b.kind == 1 && b.y == 77.0f) letter = 'B', size = 4;
        else if (b.kind == 5) letter = 'C', size = 8;
        else if (b.kind == 2) letter = 'D', size = 4;
        else if (b.kind == 3 && i + 1 < game.ene_count && game.ene[i + 1].time == b.time) letter = 'E', size = 16;
        else if (b.kind == 3) letter = 'F', size = 16;
        else return "unknown record";
        if (letter != 'F') {
            const long sample = std::lround(static_cast<double>(b.time) * 44100.0);
            const long block = sample / block_classes::BLOCK;
            if (block < 0 || block >= blocks || letters[block] != '-') return "misplaced record";
            letters[block] = letter;
        }
        i += size;
    }
    return letters;
}

class DemoSong : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game.ene = static_cast<Bullet*>(std::malloc(10000 * sizeof(Bullet)));
        for (int i = 0; i < 6; ++i) game.bullet_images[i] = 1 + i;
    }
    void choose(const fs::path& p) {
        chosen_path_buffer = p.string();
        chosen_path = chosen_path_buffer.c_str();
    }
};

// The song as the game analyses it: about a minute of 44.1 kHz 16-bit stereo,
// with blocks loud and quiet enough for several different formations; the
// letters the build printed for it are the game's own.
TEST_F(DemoSong, WavGivesTheGameVariedFormations) {
    const fs::path song = run_dir() / "songs" / "demo_song.wav";
    const Wav w = read_wav(song);
    ASSERT_FALSE(w.samples.empty());
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, 2);
    const double seconds = static_cast<double>(w.samples.size()) / 2 / 44100;
    EXPECT_GT(seconds, 50.0);
    EXPECT_LT(seconds, 80.0);

    choose(song);
    ASSERT_TRUE(analyze_music());
    const int blocks = static_cast<int>((w.samples.size() + block_classes::BLOCK - 1) / block_classes::BLOCK);
    const std::string letters = chart_letters(blocks);
    const std::set<char> kinds(letters.begin(), letters.end());
    int formations = 0;
    for (char c : std::string("ABCDE")) formations += kinds.count(c) ? 1 : 0;
    EXPECT_GE(formations, 4) << letters;
    EXPECT_EQ(letters, block_classes::classify(w.samples).letters);
}

// The MP3 goes through the game's conversion to about the WAV's length (the
// conversion writes whole frames of 1,152 samples and trims by the delay in
// the encoder's info tag) and still brings a variety of formations.
TEST_F(DemoSong, Mp3ConvertsToTheSongsLengthWithVariedFormations) {
    const Wav w = read_wav(run_dir() / "songs" / "demo_song.wav");
    ASSERT_FALSE(w.samples.empty());
    const std::string mp3 = read_file(run_dir() / "songs" / "demo_song.mp3");
    ASSERT_GT(mp3.size(), 4u);
    EXPECT_EQ(std::uint8_t(mp3[0]), 0xFF);  // a frame header, no ID3 tag before it
    EXPECT_EQ(std::uint8_t(mp3[1]) & 0xE0, 0xE0);

    choose(run_dir() / "songs" / "demo_song.mp3");
    ASSERT_TRUE(analyze_music());
    EXPECT_TRUE(game.wav_is_temporary);
    const long frames = static_cast<long>(w.samples.size() / 2);
    EXPECT_NEAR(data_size / 4, frames, 2 * 1152);
    const int blocks = static_cast<int>((w.samples.size() + block_classes::BLOCK - 1) / block_classes::BLOCK);
    const std::string letters = chart_letters(blocks);
    const std::set<char> kinds(letters.begin(), letters.end());
    int formations = 0;
    for (char c : std::string("ABCDE")) formations += kinds.count(c) ? 1 : 0;
    EXPECT_GE(formations, 3) << letters;
}

}  // namespace
