// The layout rules' byte count of texts: UTF-8 counted as Shift_JIS bytes.
#include "core/text_bytes.h"

#include <gtest/gtest.h>

TEST(TextBytes, TextsCountAsShiftJisBytes) {
    struct Case {
        const char* what;
        const char* text;
        int bytes;
    };
    // Bytes that form no valid character count two each, so "\xE3\x81" gives 4 and "\xE3" before
    // "a" gives 2 + 1 = 3. That last literal is split because a hex escape would take the
    // following "a" as another digit.
    const Case cases[] = {
        {"no text", nullptr, 0},
        {"empty", "", 0},
        {"ASCII", "Push Enter", 10},
        {"ASCII's last", "\x7f", 1},
        {"kana and kanji", "あなたのスコア", 14},
        {"the title", "ソナベル ver1.3", 15},
        {"half-width katakana", "ｿﾅﾍﾞﾙ", 5},
        {"just before the half-width block", "\uFF60", 2},
        {"the half-width block's first and last", "\uFF61\uFF9F", 2},
        {"just after it", "\uFFA0", 2},
        {"a character CP932 lacks", "😀", 2},
        {"a stray continuation byte", "\x80", 2},
        {"a sequence cut short", "\xE3\x81", 4},
        {"a lead byte before ASCII", "\xE3" "a", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The null row requires a result of 0 rather than a read through the pointer.
        EXPECT_EQ(shift_jis_length(c.text), c.bytes);
    }
}
