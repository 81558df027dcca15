// The desktop game's share page for a song name, a score and a difficulty,
// written to standard output: what the browser runs compare the page in the
// new tab with.
//
// usage: share_page_of SONG_NAME SCORE DIFFICULTY
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game_state.h"
#include "shell/result.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: share_page_of SONG_NAME SCORE DIFFICULTY\n", stderr);
        return 2;
    }
    game.song_name = argv[1];
    game.score = std::atoi(argv[2]);
    game.difficulty = std::atoi(argv[3]);
    const std::string page = share_page_text();
    std::fwrite(page.data(), 1, page.size(), stdout);
    return 0;
}
