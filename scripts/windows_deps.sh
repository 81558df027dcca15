#!/usr/bin/env bash
# The libraries of the Windows build, cross-built with mingw-w64 from
# Debian's own source packages: SDL2, SDL2_image, SDL2_ttf (with HarfBuzz,
# which shapes the text of every script), SDL2_mixer, freetype (with libpng
# and zlib, for the pictures of colour emoji faces) and HarfBuzz static;
# FriBidi (the reading order of right-to-left text) and LAME as DLLs (LGPL:
# a player may replace them).
#
# The sources come with `apt-get source` through a private deb-src list that
# repeats this machine's own Debian sources (scripts/debian_source.sh);
# nothing in /etc/apt changes.
# Everything is kept in a cache outside the clone, keyed by the package
# versions, the compiler and the recipe number, so a second build takes seconds.
#
#   scripts/windows_deps.sh      prints the folder of the built libraries
#
# SONABEL_WIN_CACHE  the cache (default ${XDG_CACHE_HOME:-~/.cache}/sonabel-win)
# SONABEL_WIN_REFRESH=1  reads the package lists again (newer versions)
# SONABEL_APT_CACHE  the private source list and the downloaded sources
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
cxx=$triple-g++-posix
jobs=${SONABEL_WIN_JOBS:-$(nproc)}
cache=${SONABEL_WIN_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/sonabel-win}
packages=(zlib libpng1.6 freetype harfbuzz fribidi libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer lame)

say() { echo "windows_deps: $*" >&2; }
fail() { say "$*"; exit 1; }

for tool in "$cc" "$cxx" cmake ninja make apt-get dpkg-source; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# ---- the sources through a private deb-src list (scripts/debian_source.sh),
# the versions apt would fetch, and the cache key
. "$repo/scripts/debian_source.sh"
debsrc_prepare_chain "${SONABEL_WIN_REFRESH:-0}"
# The recipe: raise it when a build step below changes what is built.
recipe=4
key=$({
  debsrc_key_lines
  "$cxx" --version | head -n1
  sha256sum "$repo/cmake/mingw-w64-x86_64.cmake" | cut -d' ' -f1
} | sha256sum | cut -c1-16)
root=$cache/$key
prefix=$root/prefix
debsrc_start_chain "$root" "${packages[@]}"

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
chain_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake")
# freetype first, then HarfBuzz on it, and SDL2_ttf with HarfBuzz before the
# rest of the SDL family (which then finds freetype and SDL2_ttf built).
# zlib and libpng static only, named to freetype by their files.
zlib_args=(-DZLIB_LIBRARY="$prefix/lib/libzlibstatic.a" -DZLIB_INCLUDE_DIR="$prefix/include")
# (Debian's zlib source has no Windows resource file, which the DLL wants:
# the static library alone is built.)
build_zlib() {
  "${chain_cmake[@]}" -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    && cmake --build build --target zlibstatic -j "$jobs" \
    && mkdir -p "$prefix/lib" "$prefix/include" \
    && cp build/libzlibstatic.a "$prefix/lib/" && cp zlib.h build/zconf.h "$prefix/include/"
}
debsrc_run_build zlib build_zlib
debsrc_cmake_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${zlib_args[@]}"
debsrc_cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" "${zlib_args[@]}"
debsrc_cmake_build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF
build_fribidi() {
  ./configure --host=$triple --prefix="$prefix" --enable-shared --disable-static CC="$cc" LDFLAGS="-static-libgcc" \
    && make -j "$jobs" -C lib && make -C lib install && make install-pkgconfigDATA
}
debsrc_run_build fribidi build_fribidi
debsrc_cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
debsrc_cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
debsrc_build_sdl_family

# LAME as a DLL: the export list names lame_init_old, which lame.c keeps to
# itself, and a DLL's link refuses an export that is not there.
build_lame() {
  sed -i '/^lame_init_old$/d' include/libmp3lame.sym
  ./configure --host=$triple --prefix="$prefix" --disable-frontend --enable-shared --disable-static \
    CC="$cc" LDFLAGS="-static-libgcc" \
    && make -j "$jobs" && make install
}
debsrc_run_build lame build_lame

debsrc_finish_chain
