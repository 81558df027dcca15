// Scoring rules of a play and the overlays drawn over the field: the score
// line, the level bars and the falling game-over letters.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "field/scoring.h"
#include "support/world.h"

namespace {

class Scoring : public WorldTest {};

// Returns null unless the frame holds exactly one text, so a stray second text shows up as a
// failure in the caller. The result points to a recorded draw operation and is not a copy.
const headless::DrawOp* only_text(const headless::Frame& frame) {
    std::vector<const headless::DrawOp*> texts = headless::texts(frame);
    return texts.size() == 1 ? texts[0] : nullptr;
}

// The pointers refer to entries of frame.ops and keep their drawing order. They hold only as long
// as that list stays unchanged, so use them before drawing more.
std::vector<const headless::DrawOp*> boxes(const headless::Frame& frame) {
    std::vector<const headless::DrawOp*> out;
    for (const headless::DrawOp& op : frame.ops)
        if (op.kind == headless::DrawOp::BOX) out.push_back(&op);
    return out;
}

// The letter buffer as a play starts it: one letter, one zero byte.
void fill_game_over_letters() {
    // The zero behind every letter ends the string there, so the text at an even offset reads as a
    // single letter until landings replace zeros with spaces.
    const char letters[] = "GameOver";
    for (int k = 0; k < 8; ++k) {
        game.game_over_text[2 * k] = letters[k];
        game.game_over_text[2 * k + 1] = 0;
    }
    // -100 is the start height above the screen from which each letter falls.
    for (int& y : game.game_over_y) y = -100;
    game.game_over_index = 0;
}

// ------------------------------------------------------------ the line

struct LineCase {
    int best_score;
    int line;        // game_over_line()
    int shown_line;  // first number of the score line
};
// GoogleTest finds this overload through the argument's namespace and prints the case as "best
// 12345" instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << "best " << c.best_score; }


class GameOverLine : public Scoring, public ::testing::WithParamInterface<LineCase> {};

// The line is one full step below the step the best score has reached: 12345 / 5000 = 2, less one,
// times 5000 gives 5000. Below 5000 this comes out as -5000.
TEST_P(GameOverLine, TrailsTheBestScoreInStepsOf5000) {
    const LineCase c = GetParam();
    game.best_score = c.best_score;
    EXPECT_EQ(game_over_line(), c.line);

    // The comparison is strict: a score equal to the line is already dead, one point more is
    // alive.
    if (c.line >= 0) {
        game.score = c.line + 1;
        EXPECT_TRUE(is_alive());
        game.score = c.line;
        EXPECT_FALSE(is_alive());
    } else {
        game.score = 0;
        EXPECT_TRUE(is_alive()) << "a negative line cannot be reached";
    }

    // A line of -5000 is shown as 0, so the displayed number can differ from the value
    // game_over_line() returns.
    game.score = 7000;
    draw_score_line();
    const headless::DrawOp* text = only_text(headless::current_frame());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, std::to_string(c.shown_line) + "     7000");
}

INSTANTIATE_TEST_SUITE_P(BestScores, GameOverLine,
                         ::testing::Values(LineCase{0, -5000, 0}, LineCase{4999, -5000, 0},
                                           LineCase{5000, 0, 0}, LineCase{9999, 0, 0},
                                           LineCase{10000, 5000, 5000}, LineCase{12345, 5000, 5000},
                                           LineCase{29999, 20000, 20000}));

// ------------------------------------------------------------ score line

TEST_F(Scoring, ScoreLineShowsLineScoreAndPendingPoints) {
    game.best_score = 15000;
    game.score = 12340;
    game.pending_points = 0;
    // The tint is set before drawing so that the recorded brightness shows whether the score line
    // leaves it in force.
    kit::set_brightness(255, 200, 200);
    draw_score_line();
    // Pending points are appended only when there are some: the first draw with 0 ends after the
    // score, this one adds two full-width spaces and +87.
    game.pending_points = 87;
    draw_score_line();

    std::vector<const headless::DrawOp*> texts = headless::texts(headless::current_frame());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "10000     12340");
    EXPECT_EQ(texts[1]->text, "10000     12340\u3000\u3000+87");
    for (const headless::DrawOp* t : texts) {
        EXPECT_EQ(t->x1, 180);
        EXPECT_EQ(t->y1, 0);
        EXPECT_EQ(t->color, kit::pack_color(150, 255, 150));
        EXPECT_EQ(t->edge, 0u);
        EXPECT_EQ(t->blend_mode, kit::BLEND_ADDITIVE);
        EXPECT_EQ(t->blend_param, 255);
        EXPECT_EQ(t->font_size, 20);
        EXPECT_EQ(t->font_thickness, 8);
        EXPECT_EQ(t->bright_g, 200) << "the red tint covers the score line too";
    }
    // The additive mode is undone after the line, otherwise whatever is drawn next would blend
    // too. The font settings, in contrast, are meant to remain.
    EXPECT_EQ(headless::blend_mode(), kit::BLEND_NONE);
    EXPECT_EQ(headless::blend_param(), 0);
    EXPECT_EQ(headless::font_size(), 20) << "the font stays set for the rest of the play";
    EXPECT_EQ(headless::font_thickness(), 8);
}

// ------------------------------------------------------------ commits

TEST_F(Scoring, SameCodeKeepsCollectingAndAnotherCodeCommits) {
    game.score = 5000;
    game.pending_points = 30;
    commit_points('U');  // the first code of a play differs from none
    EXPECT_EQ(game.score, 5030);
    EXPECT_EQ(game.best_score, 5030);
    EXPECT_EQ(game.pending_points, 0);

    // Up-right and straight up both commit as "U": nothing is added.
    game.pending_points = 40;
    commit_points('U');
    game.pending_points += 25;
    commit_points('U');
    EXPECT_EQ(game.score, 5030);
    EXPECT_EQ(game.pending_points, 65);
    EXPECT_EQ(last_move_code, 'U');

    // A different code banks what has gathered: 40 + 25 = 65 raises the score from 5030 to 5095,
    // clears the pending points and becomes the new last code.
    commit_points('N');
    EXPECT_EQ(game.score, 5095);
    EXPECT_EQ(game.best_score, 5095);
    EXPECT_EQ(game.pending_points, 0);
    EXPECT_EQ(last_move_code, 'N');
}

TEST_F(Scoring, BestScoreNeverFalls) {
    // The commit brings the score to 11500, still under the best, so the best score stays. It
    // follows the score only when the score passes it.
    game.best_score = 20000;
    game.score = 11000;
    game.pending_points = 500;
    commit_points('D');
    EXPECT_EQ(game.score, 11500);
    EXPECT_EQ(game.best_score, 20000);
}

struct LiftCase {
    int best_score, score, pending, penalty;
    bool lifted;
};
void PrintTo(const LiftCase& c, std::ostream* os) {
    *os << "best " << c.best_score << " score " << c.score << " +" << c.pending << " penalty " << c.penalty;
}


class TintLifting : public Scoring, public ::testing::WithParamInterface<LiftCase> {};

// The tint goes when the score after the commit is more than one penalty above the line from
// before it. Equality is not enough: 7500 - 5000 = 2500 keeps the tint, 7501 lifts it.
TEST_P(TintLifting, CommitLiftsTheRedTintOnlyWellAboveTheOldLine) {
    const LiftCase c = GetParam();
    game.best_score = c.best_score;
    game.score = c.score;
    game.pending_points = c.pending;
    game.hit_penalty = c.penalty;
    // Starting from the tint makes both outcomes visible: 255 means it was lifted, 200 that the
    // commit left it alone.
    kit::set_brightness(255, 200, 200);
    // The code differs from the starting one, so this call really commits. A repeated code would
    // leave the points pending and the tint would not be judged on the new score.
    commit_points('R');
    EXPECT_EQ(headless::brightness_g(), c.lifted ? 255 : 200);
    EXPECT_EQ(headless::brightness_b(), c.lifted ? 255 : 200);
    EXPECT_EQ(headless::brightness_r(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TintLifting,
    ::testing::Values(
        // line 5000, penalty 2500: 7501 is more than one hit above it
        LiftCase{10000, 7000, 501, 2500, true}, LiftCase{10000, 7000, 500, 2500, false},
        // the line is the one before the commit raised best_score: line 0
        // then 11000 > 10000 lifts, although the new line would be 5000
        LiftCase{9000, 9000, 2000, 10000, true},
        // negative line: 1000 - (-5000) > 5000
        LiftCase{0, 1000, 0, 5000, true}, LiftCase{0, 0, 0, 5000, false}));

// ------------------------------------------------------------ hits

struct HitCase {
    const char* name;
    int penalty, best_score, score;
    int score_after;
    bool tinted;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }


class Hits : public Scoring, public ::testing::WithParamInterface<HitCase> {};

// A hit takes the penalty but stops at 0. If the score covered the penalty, the tint comes on when
// what remains is at most one penalty above the line: 7500 against 5000 is tinted, 7501 is not. A
// score below the penalty falls to 0 without a tint.
TEST_P(Hits, PenaltyPendingPointsAndRedTint) {
    const HitCase c = GetParam();
    game.hit_penalty = c.penalty;
    game.best_score = c.best_score;
    game.score = c.score;
    // A non-zero amount, so that the check for 0 below proves the hit discarded it. None of it may
    // reach the score either, as score_after shows.
    game.pending_points = 321;
    apply_hit();
    EXPECT_EQ(game.score, c.score_after);
    EXPECT_EQ(game.pending_points, 0) << "pending points are lost on a hit";
    // The best score stays as it was, and with it the line, so a hit does not lower the line the
    // player is measured against.
    EXPECT_EQ(game.best_score, c.best_score);
    EXPECT_EQ(headless::brightness_r(), 255);
    EXPECT_EQ(headless::brightness_g(), c.tinted ? 200 : 255);
    EXPECT_EQ(headless::brightness_b(), c.tinted ? 200 : 255);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hits,
    ::testing::Values(
        HitCase{"ExtremeBelowPenaltyFloorsAtZero", 10000, 9000, 9000, 0, false},
        HitCase{"ExtremeLeaves5000", 10000, 15000, 15000, 5000, true},
        HitCase{"NormalOneHitFromLine", 2500, 10000, 10000, 7500, true},
        HitCase{"NormalTwoHitsFromLine", 2500, 10000, 10001, 7501, false},
        HitCase{"EasyExactlyThePenalty", 1000, 0, 1000, 0, false},
        HitCase{"HardNegativeLine", 5000, 4000, 5000, 0, true}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(Scoring, ScoreBelowPenaltyKeepsAnExistingTint) {
    game.hit_penalty = 10000;
    game.best_score = 9000;
    game.score = 9000;
    // Same numbers as the first row of Hits, but with the tint already on. Together they show that
    // this path neither sets nor clears the brightness.
    kit::set_brightness(255, 200, 200);
    apply_hit();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(headless::brightness_g(), 200);
}

// ------------------------------------------------------------ game over

TEST_F(Scoring, GameOverLettersFallLandAndTheAnimationEndsOnCall328) {
    fill_game_over_letters();
    const char letters[] = "GameOver";
    const std::uint32_t red = kit::pack_color(255, 0, 0);

    int call = 0;
    // Every letter takes 35 calls, moving 10 down each time: drawn from -100 to 240, it rests at
    // 250. Eight letters use 280 calls, and 48 more with the full text make 328.
    for (int k = 0; k < 8; ++k) {
        for (int step = 0; step < 35; ++step) {
            ++call;
            bool done = game_over_step();
            ASSERT_FALSE(done) << "call " << call;
            std::vector<const headless::DrawOp*> texts = headless::texts(headless::current_frame());
            // The falling letter is drawn last, at its column, before it moves.
            ASSERT_EQ(texts.size(), k == 0 ? 1u : 2u) << "call " << call;
            const headless::DrawOp* falling = texts.back();
            EXPECT_EQ(falling->text, std::string(1, letters[k]));
            // Letters fall 26 apart, each in its own column, but the landed ones are redrawn
            // together as one string starting at x = 200.
            EXPECT_EQ(falling->x1, 200 + 26 * k);
            EXPECT_EQ(falling->y1, -100 + 10 * step);
            EXPECT_EQ(falling->color, red);
            EXPECT_EQ(falling->edge, 0u);
            // From the second letter on, the text already landed is drawn first, below the falling
            // one in drawing order.
            if (k > 0) {
                EXPECT_EQ(texts[0]->x1, 200);
                EXPECT_EQ(texts[0]->y1, 250);
            }
            // Presenting closes the frame, so the next call starts with an empty one and the text
            // counts above stay per call.
            kit::present();
        }
        // The index counts bytes of the buffer, not letters. It moves by 2 per landing to skip the
        // byte between letters, and the heights use the same even positions.
        EXPECT_EQ(game.game_over_index, 2 * k + 2);
        EXPECT_EQ(game.game_over_y[2 * k], 250);
    }

    // After the last landing the whole text reads with single spaces.
    EXPECT_STREQ(game.game_over_text, "G a m e O v e r");

    for (int rest = 0; rest < 48; ++rest) {
        ++call;
        bool done = game_over_step();
        std::vector<const headless::DrawOp*> texts = headless::texts(headless::current_frame());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, "G a m e O v e r");
        EXPECT_EQ(texts[0]->x1, 200);
        EXPECT_EQ(texts[0]->y1, 250);
        EXPECT_EQ(texts[0]->color, red);
        kit::present();
        // The end is reported on the 48th resting call and not earlier.
        if (rest < 47) ASSERT_FALSE(done) << "call " << call;
        else EXPECT_TRUE(done) << "call " << call;
    }
    EXPECT_EQ(call, 328);
    // The index is back at 0 once the animation has reported its end.
    EXPECT_EQ(game.game_over_index, 0);
}

TEST_F(Scoring, LandedLettersJoinWithSpacesOneByOne) {
    fill_game_over_letters();
    std::vector<std::string> landed_texts;
    for (int call = 1; call <= 280; ++call) {
        game_over_step();
        // The buffer changes with later landings, so its text is copied now. The space before a
        // letter appears when that letter lands: "G" stays without one until "a" has arrived,
        // giving "G a" at call 70.
        if (call % 35 == 0) landed_texts.emplace_back(game.game_over_text);
    }
    EXPECT_EQ(landed_texts, (std::vector<std::string>{"G", "G a", "G a m", "G a m e", "G a m e O",
                                                      "G a m e O v", "G a m e O v e",
                                                      "G a m e O v e r"}));
}

// ------------------------------------------------------------ level bars

TEST_F(Scoring, BarsDrawStackedBoxesForTenColumns) {
    // Each entry is the number of boxes in its column, and the column is the entry's index less
    // the scroll position. The eleventh entry, 7, would add boxes if more than ten columns were
    // drawn.
    game.bar_levels = {0, 1, 3, 12, 0, 2, 0, 0, 0, 5, 7};
    game.bar_count = 11;
    draw_level_bars();

    std::vector<const headless::DrawOp*> drawn = boxes(headless::current_frame());
    ASSERT_EQ(drawn.size(), 1u + 3 + 12 + 2 + 5) << "ten columns, the eleventh entry is off screen";
    for (const headless::DrawOp* b : drawn) {
        EXPECT_TRUE(b->filled);
        EXPECT_EQ(b->color, kit::pack_color(150, 150, 150));
        EXPECT_EQ(b->x2 - b->x1, 40);
        EXPECT_EQ(b->y2 - b->y1, 10);
    }
    // Column 2 (value 3) grows upward from the bottom box.
    EXPECT_EQ(drawn[1]->x1, 112 + 42 * 2);
    EXPECT_EQ(drawn[1]->y1, 450);
    EXPECT_EQ(drawn[1]->y2, 460);
    // Boxes are 10 high and set 12 apart, so the third of a column starts at 450 - 2 * 12 = 426
    // and the twelfth at 450 - 11 * 12 = 318. Columns are 40 wide and 42 apart.
    EXPECT_EQ(drawn[3]->y1, 426);
    // Column 3 (value 12) reaches y = 318.
    EXPECT_EQ(drawn[4]->x1, 112 + 42 * 3);
    // Drawing runs column by column from the bottom up. Column 1 takes index 0, column 2 takes 1
    // to 3 and column 3 takes 4 to 15, so this is its top box.
    EXPECT_EQ(drawn[4 + 11]->y1, 318);
    // Column 9 (value 5).
    EXPECT_EQ(drawn.back()->x1, 112 + 42 * 9);
    EXPECT_EQ(drawn.back()->x2, 112 + 42 * 9 + 40);
}

TEST_F(Scoring, BarsScrollBy69ThenBy1EveryThirdFrameAndStopAtTheEnd) {
    game.bar_levels.assign(200, 1);
    game.bar_count = 150;

    std::vector<int> positions;
    for (int call = 1; call <= 30; ++call) {
        draw_level_bars();
        positions.push_back(game.bar_position);
    }
    // 0+69 < 150, 69+69 < 150, then one by one from 138.
    std::vector<int> expected;
    // The position changes on calls 3, 6, 9 and so on, and is recorded after the call. From 138 a
    // further jump would reach 207, past 150, so single steps follow and the thirty calls end at
    // 146.
    int pos = 0;
    for (int call = 1; call <= 30; ++call) {
        if (call == 3) pos = 69;
        else if (call == 6) pos = 138;
        else if (call % 3 == 0 && pos < 150) pos += 1;
        expected.push_back(pos);
    }
    EXPECT_EQ(positions, expected);

    // The calls above stop short of the end, so the position is put one step before it.
    game.bar_position = 149;
    // With the tick at 2, the next call is the third of its group and makes the step at once.
    bar_tick = 2;
    draw_level_bars();
    EXPECT_EQ(game.bar_position, 150);
    // Six calls cover two more step times, so a position that went on past the end would show.
    for (int i = 0; i < 6; ++i) draw_level_bars();
    EXPECT_EQ(game.bar_position, 150) << "stays once it equals bar_count";
}

TEST_F(Scoring, BarsShowNothingPastTheWrittenEntriesAndClampValues) {
    struct Case {
        std::vector<std::int8_t> levels;
        int count, position;
        int boxes;
    };
    // The number of boxes is limited by both bar_count and the list's length. The first row counts
    // 3 of 10 entries, 3 * 4 = 12; the second starts at 9 and has entries 9, 10 and 11 left. In
    // the last row the levels count as 0, 12, 12 and 12, making 36.
    const Case cases[] = {
        // entries past bar_count are not the analysis's: no boxes
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 3, 0, 12},
        // near the end of a full list: only what lies inside
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 12, 9, 3},
        // bar_count larger than the list: never read past its end
        {{2, 2}, 100, 0, 4},
        {{}, 50, 10, 0},
        // out-of-range values are drawn as 0 and 12 boxes
        {{-4, 40, 13, 12}, 4, 0, 36},
    };
    for (const Case& c : cases) {
        // Clears what the previous row drew, since the boxes are counted over the whole current
        // frame.
        headless::reset();
        game.bar_levels = c.levels;
        game.bar_count = c.count;
        game.bar_position = c.position;
        draw_level_bars();
        EXPECT_EQ(boxes(headless::current_frame()).size(), static_cast<size_t>(c.boxes))
            << "count " << c.count << " position " << c.position;
        // 318 is the top of the twelfth box, so a thirteenth one from an unclamped level would lie
        // above it and fail here.
        for (const headless::DrawOp* b : boxes(headless::current_frame())) EXPECT_GE(b->y1, 318);
    }
}

}  // namespace
