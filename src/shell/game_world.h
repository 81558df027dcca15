// The whole of the game's state: GameState and every piece outside it, in
// one list (game_world.cpp), so that a new piece has one place to be named.
#pragma once

// Puts GameState and every piece of the game's state outside it back to
// their values at the program's start: the chart's block and an open WAV
// are freed and closed first. Never fails.
void reset_game_world();
