// The C library's side of files and characters on Linux and in the browser.
#include "kit/kit.h"
#include "kit/platform.h"
#include "kit/posix/posix.h"

#include <sys/stat.h>

#include <clocale>
#include <cstring>

namespace kit::posix {

void use_utf8_characters() {
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || !std::strstr(ctype, "UTF-8")) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace kit::posix

namespace kit {

const char* path_separators() { return "/"; }

// A game path spelled with backslashes (the game's own "Resorce\\...") that
// does not exist as it is gets slashes.
std::string native_path(const char* path) {
    std::string p = path ? path : "";
    struct stat st;
    if (p.find('\\') != std::string::npos && stat(p.c_str(), &st) != 0) {
        for (char& c : p)
            if (c == '\\') c = '/';
    }
    return p;
}

// The C library's exclusive create ("x"): it fails with EEXIST when the
// name is taken.
std::FILE* open_new_file(const char* path) { return std::fopen(path, "wbx"); }

}  // namespace kit
