// The result screen and the share page, including song names that would
// break out of the page's script if written carelessly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "core/game_state.h"
#include "field/bullet.h"
#include "shell/result.h"
#include "support/world.h"

namespace fs = std::filesystem;
using headless::DrawOp;
using headless::Frame;

namespace {

// Gives each test a finished Hard play with 12000 points; tests that need another name, score or
// difficulty override the fields before calling the screen.
class Result : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game.field_image = kit::load_image("Resorce\\BGI.png");
        game.title_image = kit::load_image("Resorce\\TOP.png");
        game.song_name = "a.mp3";
        game.score = 12000;
        game.difficulty = 3;
    }
};

// Builds the whole expected page around a status text. The test below spells the page out in full
// instead of using this helper, so a mistake made here would not go unnoticed.
std::string page_around(const std::string& status) {
    return "<html><head><script language=\"JavaScript\">function trans(){var f='https://twitter.com/?status='"
           "+encodeURIComponent(\"" +
           status + "\");return f;}window.location.href=trans();</script></head><body></body></html>";
}

TEST_F(Result, SharePageForHardIsOneLineAsWritten) {
    write_share_page();
    EXPECT_EQ(read_file("Twitter.html"),
              "<html><head><script language=\"JavaScript\">function trans(){"
              "var f='https://twitter.com/?status='+encodeURIComponent(\"【ソナベル】a.mp3 Hard スコア:12000 #ソナベル\");"
              "return f;}window.location.href=trans();</script></head><body></body></html>");
    EXPECT_EQ(headless::shell_opens(), std::vector<std::string>{"Twitter.html"});
}

TEST_F(Result, StatusTextPerDifficulty) {
    // Index 0 is null because the loop starts at 1; difficulty 0 is the movie, which offers no
    // sharing.
    const char* expected[5] = {nullptr, "【ソナベル】song.wav Easy スコア:5000 #ソナベル",
                               "【ソナベル】song.wav Normal スコア:5000 #ソナベル",
                               "【ソナベル】song.wav Hard スコア:5000 #ソナベル",
                               "【ソナベル】song.wav Extreme スコア:5000 #ソナベル"};
    game.song_name = "song.wav";
    game.score = 5000;
    for (int d = 1; d <= 4; ++d) {
        game.difficulty = d;
        write_share_page();
        // The whole file is compared, so text left over from the page of the previous difficulty
        // would fail here.
        EXPECT_EQ(read_file("Twitter.html"), page_around(expected[d])) << d;
    }
    EXPECT_EQ(headless::shell_opens().size(), 4u);  // replaced and opened each time
}

TEST_F(Result, ScreenShowsNameScoreOfferAndPulse) {
    // Return is down only in frame 60, which leaves frames 0 to 59 to be checked.
    headless::hold_key(kit::KEY_RETURN, 60, 60);
    result_screen();
    EXPECT_EQ(game.quit_request, 0);
    // The Return frame is drawn but not presented.
    ASSERT_EQ(headless::frame_number(), 60);
    for (int k = 0; k < 60; ++k) {
        const Frame& f = headless::frames()[k];
        ASSERT_FALSE(f.ops.empty());
        // The background has to be the first operation, otherwise it would cover the texts. It is
        // drawn opaque and without blending.
        const DrawOp& bg = f.ops.front();
        EXPECT_EQ(bg.image_path, "Resorce\\BGI.png");
        EXPECT_EQ(bg.x2, 640);
        EXPECT_EQ(bg.y2, 480);
        EXPECT_FALSE(bg.transparent);
        EXPECT_EQ(bg.blend_mode, kit::BLEND_NONE);
        EXPECT_EQ(bg.blend_param, 255);
        struct Want {
            const char* text;
            int x, y;
            std::uint32_t color;
        };
        // The pulse rises by 5 a frame and turns at 255: k = 0 gives 5, k = 50 gives 255, k = 51
        // gives 250 and k = 59 gives 210.
        int level = k < 51 ? 5 * (k + 1) : 255 - 5 * (k - 50);
        const Want wants[4] = {{"a.mp3", 190, 220, 0xFFFFFF},
                               {"あなたのスコアは12000点でした", 190, 250, 0xFFFFFF},
                               {"Twitterでつぶやく【Space】", 210, 300, 0xFFFFFF},
                               {"Push Enter", 280, 400, kit::pack_color(level, level, level)}};
        // The exact count also catches an extra text that the table below does not list.
        ASSERT_EQ(headless::texts(f).size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const DrawOp* t = headless::texts(f)[i];
            EXPECT_EQ(t->text, wants[i].text);
            EXPECT_EQ(t->x1, wants[i].x);
            EXPECT_EQ(t->y1, wants[i].y);
            EXPECT_EQ(t->color, wants[i].color) << wants[i].text << " frame " << k;
            EXPECT_EQ(t->edge, 0u);
        }
    }
    // Sixty presented frames of 10 ms each; the frame that sees Return leaves before its wait.
    EXPECT_EQ(headless::waited_ms(), 600);
    EXPECT_FALSE(fs::exists("Twitter.html"));
}

// Pending points are not part of the shown score.
TEST_F(Result, ShowsTheCommittedScoreOnly) {
    // If pending points were added, the screen would show 12777 and the text looked up below would
    // not be found.
    game.pending_points = 777;
    headless::hold_key(kit::KEY_RETURN, 1, 1);
    result_screen();
    ASSERT_EQ(headless::frames().size(), 1u);
    EXPECT_NE(headless::find_text(headless::frames()[0], "あなたのスコアは12000点でした"), nullptr);
}

// With difficulty 0 the offer line is gone, leaving three texts. Space is held for eleven frames
// without effect, and the screen runs on until Return at frame 20.
TEST_F(Result, MovieOffersNoShareAndIgnoresSpace) {
    game.difficulty = 0;
    headless::hold_key(kit::KEY_SPACE, 0, 10);
    headless::hold_key(kit::KEY_RETURN, 20, 20);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 20);
    EXPECT_EQ(game.quit_request, 0);
    for (const Frame& f : headless::frames()) {
        EXPECT_EQ(headless::find_text(f, "Twitterでつぶやく【Space】"), nullptr);
        EXPECT_EQ(headless::texts(f).size(), 3u);
    }
    EXPECT_FALSE(fs::exists("Twitter.html"));
    EXPECT_TRUE(headless::shell_opens().empty());
}

TEST_F(Result, SpaceWritesAndOpensThePageThenLeaves) {
    game.difficulty = 1;
    // Space alone is enough to leave: the page is written and opened once, the frame is not
    // presented, and quit_request stays 0 just as after Return.
    headless::hold_key(kit::KEY_SPACE, 7, 7);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 7);
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_EQ(read_file("Twitter.html"), page_around("【ソナベル】a.mp3 Easy スコア:12000 #ソナベル"));
    EXPECT_EQ(headless::shell_opens(), std::vector<std::string>{"Twitter.html"});
}

TEST_F(Result, ReturnComesBeforeSpaceAndEscape) {
    // All three keys go down in the same frame. A missing page shows that Return was tested before
    // Space, and a quit_request of 0 shows that it was tested before Escape.
    headless::hold_key(kit::KEY_RETURN, 2, 2);
    headless::hold_key(kit::KEY_SPACE, 2, 2);
    headless::hold_key(kit::KEY_ESCAPE, 2, 2);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 2);
    EXPECT_EQ(game.quit_request, 0);
    EXPECT_FALSE(fs::exists("Twitter.html"));
}

TEST_F(Result, EscapeLeavesWithQuitRequest) {
    headless::hold_key(kit::KEY_ESCAPE, 3, 3);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 3);
    // Of the ways out tested here, Escape is the one that sets quit_request; Return, Space, a
    // closed window and a failed clear leave it at 0.
    EXPECT_EQ(game.quit_request, -1);
}

TEST_F(Result, ClosedWindowOrFailedClearLeavesQuitRequestAlone) {
    headless::close_window_at_frame(5);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 5);
    EXPECT_EQ(game.quit_request, 0);

    // Starts the frame count again and drops the closed window, so the second half sees only the
    // failed clear.
    headless::reset();
    headless::fail_clear_at_frame(2);
    result_screen();
    EXPECT_EQ(headless::frame_number(), 2);
    EXPECT_EQ(game.quit_request, 0);
}

// The label names the test and is what gets printed; x is the expected left edge of the song name.
struct ShiftCase {
    const char* label;
    std::string name;
    int x;
};
// GoogleTest finds this function through the type's namespace, so it has to stay beside ShiftCase.
// It prints the short label in place of the long name.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.label; }

class ResultShift : public Result, public ::testing::WithParamInterface<ShiftCase> {};

// Up to 38 Shift_JIS bytes the name stays at x = 190. Each further byte moves it 10 to the left,
// so 39 bytes give 180 and 56 give 10, and from 57 on it stops at 0.
TEST_P(ResultShift, LongNamesMoveLeftByTheirShiftJisLength) {
    const ShiftCase& c = GetParam();
    // song_name only points at the text. The string belongs to the test parameter, which outlives
    // the call.
    game.song_name = c.name.c_str();
    headless::hold_key(kit::KEY_RETURN, 1, 1);
    result_screen();
    ASSERT_EQ(headless::frames().size(), 1u);
    const DrawOp* t = headless::find_text(headless::frames()[0], c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, c.x);
    EXPECT_EQ(t->y1, 220);
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The kana names tell the two encodings apart: 19 kana and the ending are 2 * 19 + 4 = 42 bytes in
// Shift_JIS, so x is 190 - 40 = 150. Counted in UTF-8 they would be 61 bytes and x would be 0.
INSTANTIATE_TEST_SUITE_P(Names, ResultShift,
                         ::testing::Values(ShiftCase{"b38", repeat("a", 34) + ".mp3", 190},
                                           ShiftCase{"b39", repeat("a", 35) + ".mp3", 180},
                                           ShiftCase{"b56", repeat("a", 52) + ".mp3", 10},
                                           ShiftCase{"b57", repeat("a", 53) + ".mp3", 0},
                                           ShiftCase{"b90", repeat("a", 86) + ".mp3", 0},
                                           // 17 kana + ".mp3": 38 bytes in Shift_JIS, 55 in UTF-8
                                           ShiftCase{"kana38", repeat("う", 17) + ".mp3", 190},
                                           ShiftCase{"kana42", repeat("う", 19) + ".mp3", 150}),
                         [](const auto& info) { return std::string(info.param.label); });

// A page that cannot be written is reported and never opened; the result
// screen then ends as after Return, so the game goes on to the title.
TEST_F(Result, AnUnwritablePageIsReportedAndNotOpened) {
    struct Case {
        const char* name;
        // Plain function pointers are enough here because the lambdas capture nothing.
        void (*make)();
        bool page_left;  // something stays under the page's name
    };
    // The two cases fail at different points: a folder cannot be opened for writing at all, while
    // the link opens and fails only later. After the second failure the broken page is removed;
    // the folder stays.
    const Case cases[] = {
        {"a folder in the page's place: no file", [] { fs::create_directory("Twitter.html"); }, true},
        // Every write to /dev/full fails with "no space left": the text goes
        // to the stream's buffer and the failure shows when it is closed.
        {"a full disk: the close fails", [] { fs::create_symlink("/dev/full", "Twitter.html"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message boxes, opened pages and frame count of the previous case, so the song
        // name and difficulty have to be set after it.
        reset_world();
        game.song_name = "a.mp3";
        game.difficulty = 3;
        c.make();
        headless::hold_key(kit::KEY_SPACE, 3, 3);
        result_screen();
        EXPECT_EQ(game.quit_request, 0);
        EXPECT_EQ(headless::frame_number(), 3);
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        EXPECT_EQ(headless::message_boxes()[0].text, SHARE_PAGE_FAILED_MESSAGE);
        EXPECT_EQ(headless::message_boxes()[0].caption, "ソナベル ver1.3");
        EXPECT_EQ(headless::message_boxes()[0].flags, kit::MB_OK | kit::MB_ICONERROR);
        EXPECT_TRUE(headless::shell_opens().empty());
        // symlink_status looks at the link itself, while a plain exists would follow it to
        // /dev/full.
        EXPECT_EQ(fs::exists(fs::symlink_status("Twitter.html")), c.page_left);
        std::error_code ec;
        // Frees the name for the next case. The error code overload keeps an already missing file
        // or other failure from throwing, and for a link only the link is removed, not its target.
        fs::remove("Twitter.html", ec);
    }
    // Once the page can be written again it is written and opened.
    reset_world();
    game.song_name = "a.mp3";
    game.difficulty = 3;
    EXPECT_TRUE(write_share_page());
    EXPECT_EQ(headless::shell_opens(), std::vector<std::string>{"Twitter.html"});
    EXPECT_TRUE(headless::message_boxes().empty());
}

// ------------------------------------------------- names that try to escape

// Runs the page's script as a browser would: the HTML parser ends the script
// element at the first "</script", the script runs, and the status
// parameter of the address it sets is decoded.
const char* const BROWSER_HARNESS = R"JS(
const fs = require('fs');
const html = fs.readFileSync(process.argv[2], 'utf8');
const open = html.search(/<script[\s>]/i);
const start = html.indexOf('>', open) + 1;
const rest = html.slice(start);
const close = rest.search(/<\/script[\s\/>]/i);
const script = close < 0 ? rest : rest.slice(0, close);
var window = {location: {}};
try {
  eval(script);
} catch (e) {
  process.stdout.write('SCRIPT ERROR: ' + e);
  process.exit(2);
}
if (typeof injected !== 'undefined' || globalThis.injected) process.stdout.write('INJECTED ');
const href = String(window.location.href);
const key = '/?status=';
const at = href.indexOf(key);
process.stdout.write(href.slice(0, at + key.length) + '\n' + decodeURIComponent(href.slice(at + key.length)));
)JS";

// Runs the written page's script in node, so the tests check what a script engine makes of the
// page and not just its bytes. Both files are opened by relative name, so harness and page must
// lie in the current directory.
class ResultInBrowser : public Result {
protected:
    void SetUp() override {
        Result::SetUp();
        // A skip in SetUp also keeps the test body from running, so machines without node report a
        // skip and not a failure.
        if (!fs::exists("/usr/bin/node")) GTEST_SKIP() << "node is not installed";
        std::FILE* f = std::fopen("harness.js", "w");
        ASSERT_NE(f, nullptr);
        std::fputs(BROWSER_HARNESS, f);
        std::fclose(f);
    }
    // What the browser's script hands on: address prefix, newline, status.
    std::string run_page() {
        // A script error or an injected variable is reported on standard output too. Either one
        // changes the returned text and so fails the comparison in the tests.
        std::FILE* p = popen("/usr/bin/node harness.js Twitter.html", "r");
        if (!p) return "popen failed";
        // Bytes are appended by count, not as a C string, so control characters in a name come
        // through unchanged.
        std::string out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return out;
    }
};

TEST_F(ResultInBrowser, PlainNameReachesTheStatusPage) {
    write_share_page();
    EXPECT_EQ(run_page(), "https://twitter.com/?status=\n【ソナベル】a.mp3 Hard スコア:12000 #ソナベル");
}

TEST_F(ResultInBrowser, AnyFileNameArrivesExactlyAsTheStatusText) {
    // Each name aims at a different layer: quotes and backslashes at the string literal, line
    // breaks and the separators U+2028 and U+2029 at its single line, and script tags at the HTML
    // parser, which ends the element without regard to JavaScript quotes. Control characters, a
    // percent sign and a ready-made escape check that nothing is lost or decoded twice.
    const std::vector<std::string> names = {
        "say \"hi\".mp3",
        "back\\slash\\.wav",
        "two\nlines\r\n.mp3",
        "</script><script>var injected=1;</script>.mp3",
        "</SCRIPT >x.mp3",
        "<!--<script>a.mp3",
        "it's & <b>bold</b>.mp3",
        "\");var injected=1;(\".mp3",
        "';var injected=1;'.mp3",
        "tab\there\x01\x1f\x7f.wav",
        "sep\u2028par\u2029.mp3",
        "c1\u0085\u009f.mp3",
        "100% 曲 ｱ.mp3",
        "\\\\\"\\\"\\u003c.mp3",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        game.song_name = name.c_str();
        game.difficulty = 4;
        game.score = 7;
        write_share_page();
        std::string page = read_file("Twitter.html");
        // A raw line break inside a quoted JavaScript string is a syntax error, so the name's own
        // breaks must be written in escaped form.
        EXPECT_EQ(page.find('\n'), std::string::npos);
        EXPECT_EQ(page.find('\r'), std::string::npos);
        EXPECT_EQ(run_page(), "https://twitter.com/?status=\n【ソナベル】" + name + " Extreme スコア:7 #ソナベル");
    }
}

// Names without characters that need care are written as they are.
TEST_F(Result, OrdinaryNamesAreWrittenUnchanged) {
    // The single quote needs no escape because the status stands between double quotes. Percent
    // and hash signs stay as they are, since encodeURIComponent encodes them when the page runs.
    for (const char* name : {"曲 (live) [2019] ver.2 #1 100%.mp3", "ｿﾅﾍﾞﾙ-_+=,;!~@$^{}|`.wav", "it's.mp3"}) {
        game.song_name = name;
        game.difficulty = 2;
        write_share_page();
        EXPECT_EQ(read_file("Twitter.html"),
                  page_around(std::string("【ソナベル】") + name + " Normal スコア:12000 #ソナベル"));
    }
}

}  // namespace
