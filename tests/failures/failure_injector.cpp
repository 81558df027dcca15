// The failpoint_ functions that the game's marked objects call instead of the
// C library and operator new (see failure_injector.h).
#include "failures/failure_injector.h"
#include "failures/failure_plan.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kit/kit.h"

// The sanitizers' symbolizer names the call site; without the sanitizers
// there are no names and site plans find nothing.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out_buf, std::size_t out_buf_size)
    __attribute__((weak));

namespace failpoints {
namespace {

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Frames of the standard library (its headers' templates, the C library),
// of the sanitizers and of the failure loop's own files (the injector, the
// real kit's driver) are passed over: a call site is the
// game's own function that asked.
bool is_passed_over(const char* file) {
    return file[0] == '\0' || starts_with(file, "/usr/") || starts_with(file, "<null>") ||
           starts_with(file, "../") || std::strstr(file, "tests/failures/") != nullptr;
}

// "function (file:line)" of the first frame outside the standard library.
std::string call_site() {
    if (!__sanitizer_symbolize_pc) return "?";
    void* frames[24];
    const int n = backtrace(frames, 24);
    for (int i = 1; i < n; ++i) {
        char file[512];
        __sanitizer_symbolize_pc(frames[i], "%s:%l", file, sizeof file);
        if (is_passed_over(file)) continue;
        char function[512];
        __sanitizer_symbolize_pc(frames[i], "%f", function, sizeof function);
        const char* slash = std::strrchr(file, '/');
        return std::string(function) + " (" + (slash ? slash + 1 : file) + ")";
    }
    return "?";
}

}  // namespace

bool reach(Kind kind, const char* operation) { return count_point(kind, operation, call_site); }

// The unwinder loads its library on its first use: not while counting.
void prepare_call_sites() {
    void* warm[2];
    backtrace(warm, 2);
}

namespace {

bool is_console(std::FILE* stream) { return stream == stderr || stream == stdout; }

}  // namespace

}  // namespace failpoints

using failpoints::Kind;
using failpoints::reach;
using failpoints::is_console;

// ------------------------------------------------------------ allocations
extern "C" {

void* failpoint_malloc(std::size_t size) {
    if (reach(Kind::ALLOCATION, "malloc")) {
        errno = ENOMEM;
        return nullptr;
    }
    return std::malloc(size);
}

void* failpoint_calloc(std::size_t count, std::size_t size) {
    if (reach(Kind::ALLOCATION, "calloc")) {
        errno = ENOMEM;
        return nullptr;
    }
    return std::calloc(count, size);
}

void* failpoint_realloc(void* block, std::size_t size) {
    if (reach(Kind::ALLOCATION, "realloc")) {
        errno = ENOMEM;
        return nullptr;  // the block stays as it was
    }
    return std::realloc(block, size);
}

void* failpoint_new(std::size_t size) {
    if (reach(Kind::ALLOCATION, "new")) throw std::bad_alloc();
    return ::operator new(size);
}

void* failpoint_new_array(std::size_t size) {
    if (reach(Kind::ALLOCATION, "new[]")) throw std::bad_alloc();
    return ::operator new[](size);
}

void* failpoint_new_nothrow(std::size_t size, const std::nothrow_t& tag) noexcept {
    if (reach(Kind::ALLOCATION, "new")) return nullptr;
    return ::operator new(size, tag);
}

void* failpoint_new_array_nothrow(std::size_t size, const std::nothrow_t& tag) noexcept {
    if (reach(Kind::ALLOCATION, "new[]")) return nullptr;
    return ::operator new[](size, tag);
}

// ------------------------------------------------------- file operations
// A failed read, write or put leaves the stream's error indicator set, as a
// failing disk does.
static void mark_error(std::FILE* stream, int error) {
    stream->_flags |= _IO_ERR_SEEN;
    errno = error;
}

std::FILE* failpoint_fopen(const char* path, const char* mode) {
    if (reach(Kind::FILE_OPERATION, "fopen")) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path, mode);
}

std::size_t failpoint_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream) {
    if (!is_console(stream) && reach(Kind::FILE_OPERATION, "fread")) {
        mark_error(stream, EIO);
        return 0;
    }
    return std::fread(buffer, size, count, stream);
}

std::size_t failpoint_fwrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* stream) {
    if (!is_console(stream) && reach(Kind::FILE_OPERATION, "fwrite")) {
        mark_error(stream, ENOSPC);
        return 0;
    }
    return std::fwrite(buffer, size, count, stream);
}

int failpoint_fputs(const char* text, std::FILE* stream) {
    if (!is_console(stream) && reach(Kind::FILE_OPERATION, "fputs")) {
        mark_error(stream, ENOSPC);
        return EOF;
    }
    return std::fputs(text, stream);
}

int failpoint_fseek(std::FILE* stream, long offset, int whence) {
    if (reach(Kind::FILE_OPERATION, "fseek")) {
        errno = EIO;
        return -1;
    }
    return std::fseek(stream, offset, whence);
}

long failpoint_ftell(std::FILE* stream) {
    if (reach(Kind::FILE_OPERATION, "ftell")) {
        errno = EIO;
        return -1;
    }
    return std::ftell(stream);
}

// A failed close still releases the stream (as the C library does); what
// was buffered may not have reached the disk.
int failpoint_fclose(std::FILE* stream) {
    const bool fail = reach(Kind::FILE_OPERATION, "fclose");
    const int closed = std::fclose(stream);
    if (fail) {
        errno = EIO;
        return EOF;
    }
    return closed;
}

int failpoint_remove(const char* path) {
    if (reach(Kind::FILE_OPERATION, "remove")) {
        errno = EACCES;
        return -1;
    }
    return std::remove(path);
}

}  // extern "C"

// The kit's size query, as the game asks it after a conversion.
std::FILE* failpoint_open_new_file(const char* path) asm("failpoint_open_new_file");
std::FILE* failpoint_open_new_file(const char* path) {
    if (reach(Kind::FILE_OPERATION, "open_new_file")) {
        errno = EACCES;
        return nullptr;
    }
    return kit::open_new_file(path);
}

long long failpoint_file_size(const char* path) asm("failpoint_file_size");
long long failpoint_file_size(const char* path) {
    if (reach(Kind::FILE_OPERATION, "file_size")) return -1;
    return kit::file_size(path);
}
