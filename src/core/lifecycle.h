// How the game ends, whichever room ends it: a normal end, a fatal failure
// with or without a message, and the temporary WAV file that never outlives
// the game, not even a crash.
#pragma once

// Releases everything and ends the program with exit status 0.
[[noreturn]] void shut_down();
// A fatal failure: the temporary WAV file removed, a message box with the
// text, exit status 1.
[[noreturn]] void fail_with_message(const char* text);
// The same end with a box of the caller's own caption and kind (the
// converter's plain "エラー" box).
[[noreturn]] void fail_with_message(const char* text, const char* caption, unsigned flags);
// The kit could not start (no window, no drawing target): the kit has said
// why on standard error; what it opened is closed, exit status 1.
[[noreturn]] void fail_to_start();
// Memory that cannot be had where the game cannot go on without it: the
// memory message "メモリが確保できません" as fail_with_message shows it.
[[noreturn]] void fail_for_memory();
// The chart's block of records that cannot be had, grown or shrunk: its
// own message, "eneのメモリが確保できません".
[[noreturn]] void fail_for_chart_memory();

// What the game did not foresee: an exception that leaves the game ends it
// as a memory failure when it is std::bad_alloc (and, where an allocation
// cannot throw, so does every allocation that fails); any other, and every
// crash, removes the temporary WAV file before the process dies. Called once,
// at start-up.
void watch_for_unforeseen_ends();

// The converter has just made its WAV file under this name: from now on the
// file is removed however the game ends, a crash included, until
// remove_temporary_wav or release_temporary_wav.
void hold_temporary_wav(const char* path);
// The converted file is gone already (the conversion removed it): its name
// is no longer the game's to remove.
void release_temporary_wav();

// Removes the temporary WAV file when the game made one; the name is then
// no longer the game's to remove (a file that turns up under it later is
// left alone). A failure (the file is gone already) is ignored.
void remove_temporary_wav();
