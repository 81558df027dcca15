#!/usr/bin/env bash
# The libraries of the browser build, built static for WebAssembly with
# Debian's emscripten from Debian's own source packages: SDL2, freetype,
# LAME, SDL2_ttf, SDL2_mixer and SDL2_image.
#
# The sources come with `apt-get source` through a private deb-src list that
# repeats this machine's own Debian sources (scripts/debian_source.sh);
# nothing in /etc/apt changes. Everything is kept in a cache outside the
# clone, keyed by the package versions, the toolchain and the recipe below,
# so a second build takes seconds (the first one takes a quarter of an hour,
# most of it SDL2's configure step).
#
#   scripts/web_deps.sh      prints the folder of the built libraries
#
# SONABEL_WEB_CACHE  the cache (default ${XDG_CACHE_HOME:-~/.cache}/sonabel-web)
# SONABEL_WEB_REFRESH=1  reads the package lists again (newer versions)
# SONABEL_APT_CACHE  the private source list and the downloaded sources
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${SONABEL_WEB_JOBS:-$(nproc)}
cache=${SONABEL_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/sonabel-web}
packages=(freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer lame)

say() { echo "web_deps: $*" >&2; }
fail() { say "$*"; exit 1; }

for tool in emcc emcmake emconfigure emmake cmake ninja make apt-get dpkg-source; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done
# emscripten's JavaScript optimiser needs Debian's acorn, which node does not
# look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- the sources through a private deb-src list (scripts/debian_source.sh),
# the versions apt would fetch, and the cache key
. "$repo/scripts/debian_source.sh"
debsrc_prepare_chain "${SONABEL_WEB_REFRESH:-0}"
# The recipe: raise it when a build step below changes what is built.
recipe=2
key=$({
  debsrc_key_lines
  emcc --version 2>/dev/null | head -n1
  emcc -v 2>&1 | grep -m1 'clang version' || true
  dpkg-query -W -f='${Package} ${Version}\n' emscripten llvm binaryen 2>/dev/null || true
} | sha256sum | cut -c1-16)
root=$cache/$key
prefix=$root/prefix
debsrc_start_chain "$root" "${packages[@]}"

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# emscripten's toolchain file looks only inside its own sysroot: the
# libraries built here are found through the prefix as well.
chain_cmake=(emcmake cmake -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH)
debsrc_build_sdl_family

# LAME's old config.sub does not know *-emscripten: the plain wasm32 triple
# gets through it, and emcc is the compiler either way. The decoder's own two
# headers go beside lame.h: the page's decoding workers start a decoder in
# the middle of a song, and read and set its state (src/kit/web/mp3_worker).
build_lame() {
  emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" \
    --disable-frontend --disable-shared --enable-static \
    CFLAGS="-O2" \
    && emmake make -j "$jobs" && emmake make install \
    && mkdir -p "$prefix/include/lame/mpglib" \
    && cp mpglib/mpglib.h mpglib/mpg123.h "$prefix/include/lame/mpglib/"
}
debsrc_run_build lame build_lame

debsrc_finish_chain
