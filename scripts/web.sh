#!/usr/bin/env bash
# Makes the game as a static web page: dist/sonabel-1.3-web/ and its zip.
# Built here with Debian's emscripten against Debian's own source packages
# of its libraries (scripts/web_deps.sh, cached). The page is only files: any
# static web host serves it, and the player's music never leaves their tab.
#
#   scripts/web.sh           makes the page and the zip
#   scripts/web.sh serve [PORT]   serves the page on 127.0.0.1 (default 8000)
#                                 to play it in a browser (makes it first
#                                 when it is not there)
#
# SONABEL_DATA_DIR   a Linux build's run folder with the game's data (made
#                    in build/game-data when not given, scripts/game_data.sh)
# SONABEL_WEB_BUILD  the emscripten build's folder (default build/web)
# SONABEL_DIST_DIR   where the page and the zip go (default dist)
# SONABEL_WEB_MAXIMUM_MEMORY  the most memory the game may take in the tab
#                    (default 2GB)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
name=sonabel-1.3-web
build=${SONABEL_WEB_BUILD:-$repo/build/web}
dist=${SONABEL_DIST_DIR:-$repo/dist}
stage=$dist/$name
# the page's files: the browser's kit and, in page/, the page's own
web=$repo/src/kit/web

say() { echo "web: $*" >&2; }
fail() { say "$*"; exit 1; }

if [ "${1:-}" = serve ]; then
  port=${2:-8000}
  [ -f "$stage/index.html" ] || "$0" >/dev/null
  command -v python3 >/dev/null || fail "python3 is missing"
  echo "ソナベル: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$stage"
fi

for tool in cmake ninja emcmake wasm-dis python3 convert gzip sha256sum; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done
# emscripten's JavaScript optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- the libraries
prefix=$("$repo/scripts/web_deps.sh")
[ -f "$prefix/lib/libSDL2.a" ] || fail "the dependency chain has no SDL2 ($prefix)"

# ---- the game's data: the same pictures, hit sound and demo songs as on
# Linux, made by the Linux build's tools
. "$repo/scripts/game_data.sh"
data=$(game_data_dir)
fonts=/usr/share/fonts/opentype
for f in ipaexfont-gothic/ipaexg.ttf ipaexfont-mincho/ipaexm.ttf; do
  [ -f "$fonts/$f" ] || fail "$fonts/$f is missing (scripts/deps.sh installs the IPAex fonts)"
done
hit_sound="ピチューン効果音.wav"
for f in Resorce/TOP.png "$hit_sound" songs/demo_song.wav songs/demo_song.mp3; do
  [ -f "$data/$f" ] || fail "the game's data lacks $f ($data)"
done
data=$(cd "$data" && pwd)

# ---- the game
say "building the game with emscripten"
# A build folder configured against another build of the dependency chain
# (its recipe or Debian's versions changed) keeps that chain's paths in its
# cache: it is configured afresh, as the Windows build does.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
emcmake cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH \
  -DSONABEL_DATA_DIR="$data" \
  -DSONABEL_WEB_MAXIMUM_MEMORY="${SONABEL_WEB_MAXIMUM_MEMORY:-2GB}" \
  >"$build.configure.log" 2>&1 \
  || { tail -n 30 "$build.configure.log" >&2; fail "configuring the web build failed"; }
cmake --build "$build" >&2

# ---- the folder a static host serves
rm -rf "$stage"
mkdir -p "$stage/songs" "$stage/fonts" "$stage/licenses" "$stage/icons"
cp "$web/page/README.txt" "$stage/"
# The page's own scripts, from the page's one list of scripts (those in
# page/; the others are built into the game).
page_scripts=$(awk '$1 ~ /^page\// && NF == 1 { sub(/^page\//, "", $1); print $1 }' "$web/page_scripts.txt")
worker=$(awk '$1 ~ /^page\// && $2 == "worker" { sub(/^page\//, "", $1); print $1 }' "$web/page_scripts.txt")
[ -n "$page_scripts" ] || fail "$web/page_scripts.txt lists none of the page's own scripts"
[ "$(echo "$worker" | wc -w)" = 1 ] || fail "$web/page_scripts.txt marks no one service worker"
for script in $page_scripts; do
  cp "$web/page/$script" "$stage/"
done
cp "$build/run/sonabel.js" "$build/run/sonabel.wasm" "$build/run/sonabel.data" "$stage/"
# the page's decoding workers (src/kit/web/mp3_decoding.js)
cp "$build/run/sonabel_mp3.js" "$build/run/sonabel_mp3.wasm" "$stage/"
# The game's WebAssembly packed too: the page unpacks it as it compiles
# (page_files.js), so that a plain host sends a third of it.
gzip -9 -n -c "$stage/sonabel.wasm" >"$stage/sonabel.wasm.gz"
cp "$data/songs/demo_song.wav" "$data/songs/demo_song.mp3" "$stage/songs/"
# The play field's background, which the page brings after the game has
# started (src/kit/web/late_pictures.js), not in the game's data.
mkdir -p "$stage/Resorce"
cp "$data/Resorce/BGI.png" "$stage/Resorce/"
# The two Japanese faces, for a device without one of its own (the page
# fetches them only there: src/kit/web/font_files.js), compressed (the page
# unpacks them) and plain (for browsers that cannot).
for f in ipaexfont-gothic/ipaexg.ttf ipaexfont-mincho/ipaexm.ttf; do
  cp "$fonts/$f" "$stage/fonts/"
  gzip -9 -n -c "$fonts/$f" >"$stage/fonts/$(basename "$f").gz"
done
# The icons: the middle of the title picture, for the tab and for the home
# screen; the maskable one keeps the game's name inside the middle circle
# that every mask shape leaves, on the title's own dark violet.
middle=(convert "$data/Resorce/TOP.png" -gravity center -crop 480x480+0+0 +repage)
"${middle[@]}" -resize 64x64 -strip "png:$stage/icon.png"
for px in 192 512; do
  "${middle[@]}" -resize "${px}x${px}" -strip "png:$stage/icons/sonabel-$px.png"
done
"${middle[@]}" -resize 340x340 -background '#14103d' -gravity center -extent 512x512 -strip \
  "png:$stage/icons/sonabel-maskable-512.png"
cp "$web/page/manifest.webmanifest" "$stage/"
cp /usr/share/doc/fonts-ipaexfont-gothic/copyright "$stage/licenses/IPA_Font_License.txt"
# The licenses of the libraries inside the game (SDL2, SDL_image with stb,
# SDL_ttf, SDL_mixer with dr_libs, freetype, LAME), as Debian's copyright
# files state them, and of emscripten's own run-time.
declare -A license=([libsdl2]=SDL2 [libsdl2-image]=SDL2_image [libsdl2-ttf]=SDL2_ttf
  [libsdl2-mixer]=SDL2_mixer [freetype]=freetype [lame]=LAME)
for p in "${!license[@]}"; do
  cp "$prefix/licenses/$p-copyright.txt" "$stage/licenses/${license[$p]}.txt"
done
cp /usr/share/doc/emscripten/copyright "$stage/licenses/emscripten.txt"
cp "$prefix/versions.txt" "$stage/licenses/versions.txt"
# A static host lists no folders: the licenses get a page of their own.
{
  echo '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Licenses</title></head><body>'
  echo '<h1>Licenses</h1><ul>'
  (cd "$stage/licenses" && LC_ALL=C ls *.txt) | while read -r f; do
    echo "<li><a href=\"$f\">$f</a></li>"
  done
  echo '</ul></body></html>'
} >"$stage/licenses/index.html"

# ---- the build's mark: a digest of the page's files, which index.html
# gives every file it asks for, and the offline copy's list of them (the
# page's own files; the faces, which only a device without Japanese faces
# fetches and the offline copy then keeps, the plain game, for browsers
# that cannot unpack, and the demo songs stay online only)
for script in $page_scripts; do
  echo "<script src=\"$script?v=@BUILD@\"></script>"
done >"$stage/index.scripts"
grep -q '^<!-- @SCRIPTS@ -->$' "$web/page/index.html" || fail "index.html has no line for its scripts (@SCRIPTS@)"
sed -e "/^<!-- @SCRIPTS@ -->\$/{r $stage/index.scripts" -e 'd}' "$web/page/index.html" >"$stage/index.html"
rm "$stage/index.scripts"
mark=$(cd "$stage" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed -i "s/@BUILD@/$mark/g" "$stage/index.html"
kept=$(cd "$stage" && find . -type f ! -path './songs/*' ! -path './fonts/*' ! -name sonabel.wasm -printf '%P\n' | LC_ALL=C sort \
  | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@BUILD@/$mark/" -e "s|/\* @FILES@ \*/|$kept|" "$web/page/$worker" \
  >"$stage/$worker"
for script in $page_scripts; do
  grep -q "src=\"$script?v=$mark\"" "$stage/index.html" || fail "index.html does not ask for $script with the build's mark"
  case ",$kept," in *",\"$script\","*) ;; *) fail "the offline copy does not keep $script" ;; esac
done

# ---- the zip, its entries in a fixed order with one time stamp
zip=$dist/$name.zip
rm -f "$zip"
(cd "$dist" && find "$name" -print0 | LC_ALL=C sort -z | xargs -0 touch -d @1700000000 \
  && find "$name" -type f -print0 | LC_ALL=C sort -z \
  | LC_ALL=C.UTF-8 xargs -0 cmake -E tar cf "$zip" --format=zip "--mtime=2023-11-14 22:13:20 UTC")
say "made $stage and $zip ($(du -k "$zip" | cut -f1) KiB)"
echo "$stage"
