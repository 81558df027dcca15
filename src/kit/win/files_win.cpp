// A new file on Windows: the C run-time of mingw (msvcrt) knows no "x" mode
// of fopen, so the same exclusive create is spelled with open.
#include "kit/kit.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace kit {

std::FILE* open_new_file(const char* path) {
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !f) _close(fd);
    return f;
}

}  // namespace kit
