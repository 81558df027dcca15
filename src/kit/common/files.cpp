// File helpers shared by both backends: sizes, path spelling, file names.
#include "kit/kit.h"

#include <sys/stat.h>

#include <cstring>

namespace kit {

#ifdef _WIN32
static const char* separators = "\\/";
#else
static const char* separators = "/";
#endif

std::string native_path(const char* path) {
    std::string p = path ? path : "";
#ifndef _WIN32
    struct stat st;
    if (p.find('\\') != std::string::npos && stat(p.c_str(), &st) != 0) {
        for (char& c : p)
            if (c == '\\') c = '/';
    }
#endif
    return p;
}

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
        if (std::strchr(separators, *p)) name = p + 1;
    return name;
}

}  // namespace kit
