// The game's executable: the core on the real (SDL) kit.
#include "shell/program.h"

int main() { return run_game(); }
