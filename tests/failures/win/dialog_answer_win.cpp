// The open-file dialog on Windows is Windows' own (the Wine runs type into
// it, tests/windows): here the game's ask is answered at once with the path
// in the run folder's "answer" file, as the Linux runs' stand-in answers.
#include <fstream>
#include <string>

#include "kit/kit.h"

bool failpoint_choose_open_file(std::string& path, const kit::FileFilter*, int, int, unsigned)
    asm("failpoint_choose_open_file");
bool failpoint_choose_open_file(std::string& path, const kit::FileFilter*, int, int, unsigned) {
    std::ifstream answer("answer");
    std::string line;
    if (!std::getline(answer, line) || line.empty()) return false;
    path = line;
    return true;
}
