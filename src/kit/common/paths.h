// How the platform spells paths, for the shared file helpers: one of the
// platform verbs (kit/posix/files_posix.cpp, kit/win/files_win.cpp).
#pragma once

namespace kit {

// The characters that end a folder's name in a path: "/", or "\\/" on
// Windows.
const char* path_separators();

}  // namespace kit
