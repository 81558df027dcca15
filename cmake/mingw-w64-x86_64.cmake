# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SONABEL_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${SONABEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SONABEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SONABEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${SONABEL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${SONABEL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the mingw sysroot and the prefixes given
# in CMAKE_PREFIX_PATH (the cross-built dependency chain), never from the
# build machine's own /usr; programs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SONABEL_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
