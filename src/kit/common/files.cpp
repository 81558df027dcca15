// File helpers shared by both backends: sizes and file names. How a path is
// spelled is the platform's (kit/posix/files_posix.cpp, kit/win/files_win.cpp).
#include "kit/kit.h"
#include "kit/platform.h"

#include <sys/stat.h>

#include <cstring>

namespace kit {

long long file_size(const char* path) {
    if (!path) return -1;
    struct stat st;
    if (stat(native_path(path).c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

const char* file_name_part(const char* path) {
    if (!path) return nullptr;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (std::strchr(path_separators(), *p)) name = p + 1;
    return name;
}

}  // namespace kit
