// Byte lengths of texts as the game's layout rules count them.
#pragma once

// Length of a UTF-8 text counted as Shift_JIS (CP932) bytes: one byte for
// ASCII and half-width katakana, two for other characters (also for those
// without a CP932 form).
int shift_jis_length(const char* utf8);
