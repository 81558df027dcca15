// How the game ends, whichever room ends it: a normal end, a fatal failure
// with or without a message, and the temporary WAV file that never outlives
// the game.
#pragma once

// Releases everything and ends the program with exit status 0.
[[noreturn]] void shut_down();
// A fatal failure: the temporary WAV file removed, a message box with the
// text, exit status 1.
[[noreturn]] void fail_with_message(const char* text);
// A fatal failure the game does not explain: the temporary WAV file
// removed, no message, exit status 1.
[[noreturn]] void end_without_message();

// Removes the temporary WAV file when the game made one; the name is then
// no longer the game's to remove (a file that turns up under it later is
// left alone). A failure (the file is gone already) is ignored.
void remove_temporary_wav();
