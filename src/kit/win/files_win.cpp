// Files on Windows: paths as the system spells them, and the new file.
#include "kit/kit.h"
#include "kit/platform.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace kit {

const char* path_separators() { return "\\/"; }

// Windows takes both separators as they are.
std::string native_path(const char* path) { return path ? path : ""; }

// The C run-time of mingw (msvcrt) knows no "x" mode of fopen: the same
// exclusive create, spelled with open.
std::FILE* open_new_file(const char* path) {
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f) _close(fd);
    return f;
}

}  // namespace kit
