// The song-title intro: its start state, the two sweeps of lines, the fitted
// name and the end of the intro.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "field/intro.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "support/world.h"

using headless::DrawOp;
using headless::Frame;

namespace {

class Intro : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < 6; ++i)
            game.bullet_images[i] = kit::load_image(("Resorce\\bullet" + std::to_string(i) + ".png").c_str());
        kit::set_font_face("メイリオ");
    }
    // One play frame's worth of intro, presented on its own.
    const Frame& frame(float clock) {
        kit::clear_screen();
        run_intro(clock, 100.0f, 240.0f);
        kit::present();
        return headless::frames().back();
    }
    std::vector<const DrawOp*> images(const Frame& f) {
        std::vector<const DrawOp*> out;
        for (const DrawOp& op : f.ops)
            if (op.kind == DrawOp::IMAGE) out.push_back(&op);
        return out;
    }
};

TEST_F(Intro, ResetPlacesTwoSetsOfTenLines) {
    game.intro_state = 2;
    const char* name = "song.mp3";
    reset_intro(name);
    EXPECT_EQ(game.intro_state, 0);
    EXPECT_EQ(game.intro_text, name);
    const float left = static_cast<float>(M_PI);
    for (int i = 0; i < 20; ++i) {
        const Bullet& b = intro_bullets[i];
        SCOPED_TRACE(i);
        float x = i < 10 ? 0.0f : 500.0f, y = i < 10 ? 100.0f : 150.0f, angle = i < 10 ? 0.0f : left;
        EXPECT_EQ(b.x, x);
        EXPECT_EQ(b.initial_x, x);
        EXPECT_EQ(b.origin_x, x);
        EXPECT_EQ(b.y, y);
        EXPECT_EQ(b.initial_y, y);
        EXPECT_EQ(b.origin_y, y);
        EXPECT_EQ(b.angle, angle);
        EXPECT_EQ(b.initial_angle, angle);
        EXPECT_EQ(b.image, game.bullet_images[5]);
        EXPECT_EQ(b.kind, 6);
        EXPECT_EQ(b.initial_kind, 6);
        EXPECT_EQ(b.speed, 10.0f);
        EXPECT_EQ(b.time, -1.0f);
        EXPECT_EQ(b.initial_time, -1.0f);
        EXPECT_FALSE(b.redirect);
        EXPECT_FALSE(b.initial_redirect);
    }
}

TEST_F(Intro, FirstFrameSetsTheDeparturesAndDrawsNothing) {
    reset_intro("song.mp3");
    const float start = 0.37f;
    const Frame& f = frame(start);
    EXPECT_TRUE(f.ops.empty());
    EXPECT_EQ(game.intro_state, 1);
    for (int i = 0; i < 10; ++i) {
        float t = static_cast<float>(static_cast<double>(start) + 0.1 * i);
        EXPECT_EQ(intro_bullets[i].time, t) << i;
        EXPECT_EQ(intro_bullets[i + 10].time, t) << i;
        EXPECT_EQ(intro_bullets[i].x, 0.0f);
    }
    EXPECT_EQ(headless::font_face(), "メイリオ");
}

// A whole intro at the play's pace: the clock starts at 0.0 and gains 0.03 s
// and a little per frame.
TEST_F(Intro, LinesSweepAndTheIntroEndsAfterTheLastLinesCross) {
    reset_intro("song.mp3");
    float clock = 0.0f;
    std::vector<int> state_after;
    std::vector<float> x9_after;
    int end_frame = -1;
    for (int k = 0; k < 400 && end_frame < 0; ++k) {
        const Frame& f = frame(clock);
        state_after.push_back(game.intro_state);
        x9_after.push_back(intro_bullets[9].x);
        if (k > 0) {
            // Every frame of a running intro shows the name...
            const DrawOp* name = headless::find_text(f, "song.mp3");
            ASSERT_NE(name, nullptr) << k;
            EXPECT_EQ(name, &f.ops.back());  // over the lines
            // ...and never more than nine lines of each set.
            int right = 0, left = 0;
            for (const DrawOp* op : images(f)) {
                EXPECT_EQ(op->image, game.bullet_images[5]);
                EXPECT_TRUE(op->transparent);
                EXPECT_EQ(op->x2 - op->x1, 200);
                EXPECT_EQ(op->y2 - op->y1, 5);
                (op->y1 == 100 ? right : left) += 1;
            }
            EXPECT_LE(right, 9);
            EXPECT_LE(left, 9);
        }
        if (game.intro_state == 2) end_frame = k;
        clock = static_cast<float>(0.001 + 0.03 + clock);
    }
    ASSERT_GT(end_frame, 0);

    // Records 0 and 10 leave at 0.0 and so never go live.
    EXPECT_EQ(intro_bullets[0].x, 0.0f);
    EXPECT_EQ(intro_bullets[10].x, 500.0f);
    // The last two lines end it after their 51st move; the one before left
    // record 9 at exactly 500, not yet past.
    EXPECT_EQ(intro_bullets[9].x, 510.0f);
    EXPECT_FLOAT_EQ(intro_bullets[19].x, -10.0f);
    EXPECT_EQ(x9_after[end_frame - 1], 500.0f);
    EXPECT_EQ(state_after[end_frame - 1], 1);
    // The ending frame still drew the name and the lines.
    const Frame& last = headless::frames().back();
    EXPECT_NE(headless::find_text(last, "song.mp3"), nullptr);
    EXPECT_FALSE(images(last).empty());
    // Leftward lines that passed x = -80 are gone and no longer drawn.
    EXPECT_EQ(intro_bullets[11].time, -1.0f);

    // After the end nothing is drawn or moved.
    Bullet before[20];
    std::copy(std::begin(intro_bullets), std::end(intro_bullets), before);
    const Frame& after = frame(clock);
    EXPECT_TRUE(after.ops.empty());
    EXPECT_EQ(intro_bullets[9].x, before[9].x);
    EXPECT_EQ(intro_bullets[5].x, before[5].x);
    EXPECT_EQ(game.intro_state, 2);
}

TEST_F(Intro, EndTestNeedsBothSets) {
    reset_intro("x");
    frame(0.0f);
    // Record 9 far right, record 19 not yet across: the intro goes on.
    intro_bullets[9].x = 600.0f;
    intro_bullets[19].x = 20.0f;
    intro_bullets[19].time = 5.0f;  // waiting, so it does not move
    frame(0.5f);
    EXPECT_EQ(game.intro_state, 1);
    intro_bullets[19].x = -0.5f;
    frame(0.6f);
    EXPECT_EQ(game.intro_state, 2);
}

struct NameCase {
    const char* label;
    std::string name;
    int size;
    int x;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class IntroName : public Intro, public ::testing::WithParamInterface<NameCase> {};

TEST_P(IntroName, IsFittedByItsShiftJisLength) {
    const NameCase& c = GetParam();
    reset_intro(c.name.c_str());
    frame(0.0f);
    const Frame& f = frame(0.05f);
    const DrawOp* text = headless::find_text(f, c.name);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font_size, c.size);
    EXPECT_EQ(text->x1, c.x);
    EXPECT_EQ(text->y1, 125);
    EXPECT_EQ(text->color, kit::pack_color(255, 255, 255));
    EXPECT_EQ(text->edge, 0u);
    EXPECT_EQ(text->font_face, "HGS教科書体");
    // The play screen's font is back for the rest of the frame.
    EXPECT_EQ(headless::font_face(), "メイリオ");
    EXPECT_EQ(headless::font_size(), 16);
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, IntroName,
    ::testing::Values(NameCase{"b1", "a", 23, 190}, NameCase{"b20", repeat("a", 20), 23, 190},
                      NameCase{"b21", repeat("a", 21), 23, 180}, NameCase{"b39", repeat("a", 39), 23, 0},
                      NameCase{"b40", repeat("a", 40), 22, 20}, NameCase{"b42", repeat("a", 42), 22, 0},
                      NameCase{"b43", repeat("a", 43), 21, 20}, NameCase{"b105", repeat("a", 105), 1, 0},
                      // 14 kana: 28 bytes in Shift_JIS (42 in UTF-8)
                      NameCase{"kana28", repeat("あ", 14), 23, 110},
                      // half-width katakana: one byte each (three in UTF-8)
                      NameCase{"halfwidth25", repeat("ｱ", 25), 23, 140},
                      // 20 kanji + ".mp3": 44 bytes
                      NameCase{"kanji44", repeat("曲", 20) + ".mp3", 21, 10}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
