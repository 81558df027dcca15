/*
 * Holds the one shared game state and the score rule for losing.
 */
#include "core/game_state.h"

#include "core/blocks.h"

GameState game;

int block_pos = 0;

const char* const GAME_TITLE = "ソナベル ver1.3";

// Integer division rounds down: a best of 12345 gives 5000.
int game_over_line() { return game.best_score / 5000 * 5000 - 5000; }

bool is_alive() { return game.score > game_over_line() || game_over_line() < 0; }
