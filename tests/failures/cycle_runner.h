// One whole game cycle in a child process on the headless kit, with at most
// one failure point of the game failing: title, Music Select of the song,
// difficulty "Easy", conversion and analysis, the play to the music's end,
// the result with Space (the share page), back to the title and "End" in
// the menu.
#pragma once

#include "failures/cycle_record.h"

// Runs the cycle in a child process inside a new folder under root.
CycleRun run_cycle(const CycleSetup& setup, const std::filesystem::path& root);

