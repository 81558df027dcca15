#!/usr/bin/env bash
# Makes the game for 64-bit Windows: dist/sonabel-1.3-win64.zip, which a
# player unzips and plays. Cross-built here with mingw-w64 against Debian's
# own source packages of its libraries (scripts/windows_deps.sh, cached).
#
#   scripts/windows.sh
#
# SONABEL_DATA_DIR   a Linux build's run folder with the game's data (made
#                    in build/game-data when not given, scripts/game_data.sh)
# SONABEL_WIN_BUILD  the cross build's folder (default build/windows)
# SONABEL_DIST_DIR   where the zip goes (default dist)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
name=sonabel-1.3-win64
triple=x86_64-w64-mingw32
build=${SONABEL_WIN_BUILD:-$repo/build/windows}
dist=${SONABEL_DIST_DIR:-$repo/dist}

say() { echo "windows: $*" >&2; }
fail() { say "$*"; exit 1; }
for tool in cmake ninja convert $triple-strip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# ---- the libraries
prefix=$("$repo/scripts/windows_deps.sh")
[ -f "$prefix/bin/libmp3lame-0.dll" ] || fail "the dependency chain has no LAME DLL ($prefix)"
[ -f "$prefix/bin/libfribidi-0.dll" ] || fail "the dependency chain has no FriBidi DLL ($prefix)"

# ---- the game's data: the same pictures, hit sound and demo songs as on
# Linux, made by the Linux build's tools
. "$repo/scripts/game_data.sh"
data=$(game_data_dir)
hit_sound="ピチューン効果音.wav"
for f in Resorce/TOP.png "$hit_sound" songs/demo_song.wav songs/demo_song.mp3; do
  [ -f "$data/$f" ] || fail "the game's data lacks $f ($data)"
done

# ---- the icon: the middle of the title picture
mkdir -p "$build"
convert "$data/Resorce/TOP.png" -gravity center -crop 480x480+0+0 +repage -resize 256x256 \
  -define icon:auto-resize=256,64,48,32,16 "ico:$build/sonabel.ico.new"
cmp -s "$build/sonabel.ico.new" "$build/sonabel.ico" && rm "$build/sonabel.ico.new" \
  || mv "$build/sonabel.ico.new" "$build/sonabel.ico"

# ---- the game
say "cross-building the game"
# A build made against another chain (older libraries) keeps their paths in
# its cache: it is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DSONABEL_ICON="$build/sonabel.ico" >/dev/null
cmake --build "$build" >&2

# ---- the folder a player gets
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/Resorce" "$stage/songs" "$stage/fonts" "$stage/licenses"
cp "$build/run/sonabel.exe" "$build/run/libmp3lame-0.dll" "$build/run/libfribidi-0.dll" "$stage/"
$triple-strip "$stage/sonabel.exe" "$stage/libmp3lame-0.dll" "$stage/libfribidi-0.dll"
cp "$data"/Resorce/*.png "$stage/Resorce/"
cp "$data/$hit_sound" "$stage/"
cp "$data/songs/demo_song.wav" "$data/songs/demo_song.mp3" "$stage/songs/"
cp /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf /usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf \
  "$stage/fonts/"
cp /usr/share/doc/fonts-ipaexfont-gothic/copyright "$stage/fonts/IPA_Font_License.txt"
# The licenses of the libraries inside the game (SDL2, SDL_image with stb,
# SDL_ttf, SDL_mixer with dr_libs, freetype with libpng and zlib, HarfBuzz)
# and of LAME and FriBidi, as Debian's copyright files state them.
declare -A license=([libsdl2]=SDL2 [libsdl2-image]=SDL2_image [libsdl2-ttf]=SDL2_ttf
  [libsdl2-mixer]=SDL2_mixer [freetype]=freetype [lame]=LAME [harfbuzz]=HarfBuzz [fribidi]=FriBidi
  [libpng1.6]=libpng [zlib]=zlib)
for p in "${!license[@]}"; do
  cp "$prefix/licenses/$p-copyright.txt" "$stage/licenses/${license[$p]}.txt"
done
cp "$prefix/versions.txt" "$stage/licenses/versions.txt"
# Text files the Windows way: CRLF line ends; the README in UTF-8 with a
# byte order mark, which every Notepad reads as UTF-8.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$repo/packaging/windows/README.txt"; } >"$stage/README.txt"
for f in "$stage"/licenses/*.txt "$stage/fonts/IPA_Font_License.txt"; do
  sed -i 's/\r*$/\r/' "$f"
done

# ---- the zip, its entries in a fixed order with one time stamp
mkdir -p "$dist"
zip=$dist/$name.zip
rm -f "$zip"
(cd "$build/package" && find "$name" -print0 | LC_ALL=C sort -z | xargs -0 touch -d @1700000000 \
  && find "$name" -type f -print0 | LC_ALL=C sort -z \
  | LC_ALL=C.UTF-8 xargs -0 cmake -E tar cf "$zip" --format=zip "--mtime=2023-11-14 22:13:20 UTC")
say "made $zip ($(du -k "$zip" | cut -f1) KiB)"
echo "$zip"
