#!/usr/bin/env bash
# The libraries of the Windows build, cross-built with mingw-w64 from
# Debian's own source packages: SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and
# freetype static, LAME as a DLL (LGPL: a player may replace it).
#
# The sources come with `apt-get source` through a private deb-src list that
# repeats this machine's own Debian sources (scripts/debian_source.sh);
# nothing in /etc/apt changes.
# Everything is kept in a cache outside the clone, keyed by the package
# versions, the compiler and this script, so a second build takes seconds.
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
packages=(freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer lame)

say() { echo "windows_deps: $*" >&2; }
fail() { say "$*"; exit 1; }

for tool in "$cc" "$cxx" cmake ninja make apt-get dpkg-source; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# ---- the sources: apt-get source through a private deb-src list
# (scripts/debian_source.sh)
[ "${SONABEL_WIN_REFRESH:-0}" != 1 ] || export SONABEL_APT_REFRESH=1
. "$repo/scripts/debian_source.sh"
debsrc_init
mkdir -p "$cache"

# ---- the versions apt would fetch, and the cache key
debsrc_versions "${packages[@]}"
# The recipe: raise it when a build step below changes what is built.
recipe=1
key=$({
  echo "recipe $recipe"
  for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done
  "$cxx" --version | head -n1
  sha256sum "$repo/cmake/mingw-w64-x86_64.cmake" | cut -d' ' -f1
} | sha256sum | cut -c1-16)
root=$cache/$key
prefix=$root/prefix
start=$(date +%s)
debsrc_start_chain "$root" "${packages[@]}"
built() { [ -f "$root/built-$1" ]; }

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
cmake_build() {
  local p=$1; shift
  built "$p" && return
  say "building $p ${version[$p]}"
  cmake -S "$root/work/$p" -B "$root/work/$p-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$root/work/$p.log" 2>&1 \
    && cmake --build "$root/work/$p-build" -j "$jobs" >>"$root/work/$p.log" 2>&1 \
    && cmake --install "$root/work/$p-build" >>"$root/work/$p.log" 2>&1 \
    || { tail -n 30 "$root/work/$p.log" >&2; fail "$p failed (log: $root/work/$p.log)"; }
  touch "$root/built-$p"
}

cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
cmake_build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF

if ! built lame; then
say "building lame ${version[lame]}"
(
  cd "$root/work/lame"
  # The export list names lame_init_old, which lame.c keeps to itself: a
  # DLL's link refuses an export that is not there.
  sed -i '/^lame_init_old$/d' include/libmp3lame.sym
  ./configure --host=$triple --prefix="$prefix" --disable-frontend --enable-shared --disable-static \
    CC="$cc" LDFLAGS="-static-libgcc" \
    && make -j "$jobs" && make install
) >"$root/work/lame.log" 2>&1 || { tail -n 30 "$root/work/lame.log" >&2; fail "lame failed (log: $root/work/lame.log)"; }
touch "$root/built-lame"
fi

# The licenses travel with the package.
mkdir -p "$prefix/licenses"
for p in "${packages[@]}"; do
  cp "$root/copyright-$p" "$prefix/licenses/$p-copyright.txt"
done
{ for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done; } >"$prefix/versions.txt"
rm -rf "$root/work"
touch "$root/done"
say "built in $(( $(date +%s) - start )) s into $prefix"
echo "$prefix"
