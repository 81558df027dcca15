#include "core/text_bytes.h"

#include <cstdint>

namespace {

// Decodes one UTF-8 sequence; returns its length in bytes (1 for a stray
// byte) and the code point in cp.
int decode(const unsigned char* s, std::uint32_t& cp) {
    if (s[0] < 0x80) {
        cp = s[0];
        return 1;
    }
    int len = (s[0] & 0xE0) == 0xC0 ? 2 : (s[0] & 0xF0) == 0xE0 ? 3 : (s[0] & 0xF8) == 0xF0 ? 4 : 1;
    if (len == 1) {
        cp = 0xFFFD;
        return 1;
    }
    cp = s[0] & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return len;
}

}  // namespace

// CP932 gives one byte to ASCII (0x00..0x7F) and to half-width katakana
// (U+FF61..U+FF9F); every other character it holds takes two, and the rule
// counts characters it lacks as two as well.
int shift_jis_length(const char* utf8) {
    if (!utf8) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    int bytes = 0;
    while (*s) {
        std::uint32_t cp;
        s += decode(s, cp);
        bytes += (cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F)) ? 1 : 2;
    }
    return bytes;
}
