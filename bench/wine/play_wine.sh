#!/usr/bin/env bash
# A play frame's cost in the Windows game's window, under Wine on a private
# X server (bench_play_window.exe, the game's own SDL backend): the game's
# own renderer, then Direct3D 11, Direct3D 9 and SDL's software renderer,
# each named to SDL in SDL_RENDER_DRIVER; RUNS runs each.
#
#   bench/wine/play_wine.sh [RUNS]      (default 3)
#
# SONABEL_WIN_BUILD  the cross build (default build/windows, which
#                    scripts/windows.sh makes); the bench program is built
#                    here.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${SONABEL_WIN_BUILD:-$repo/build/windows}
runs=${1:-3}
say() { echo "play_wine: $*" >&2; }
fail() { say "$*"; exit 1; }
for tool in wine wineserver Xvfb cmake; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done
[ -f "$build/build.ninja" ] || fail "no cross build in $build (scripts/windows.sh makes it)"
cmake --build "$build" --target bench_play_window >&2

. "$repo/bench/wine/wine_bench_lib.sh"
wine_bench_start wine-play

# The program beside the pictures and fonts of the zip's folder.
game=$work/game
mkdir -p "$game/fonts"
cp "$build/run/bench_play_window.exe" "$build/run/libmp3lame-0.dll" "$build"/package/sonabel-1.3-win64/*.wav "$game/"
cp -r "$build"/package/sonabel-1.3-win64/Resorce "$game/"
cp /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf /usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf "$game/fonts/"
cd "$game"
for label in default direct3d11 direct3d software; do
  for _ in $(seq "$runs"); do
    SDL_RENDER_DRIVER=${label#default} wine bench_play_window.exe >"$work/play.out" 2>>"$work/play.err" ||
      fail "the play in the window failed ($label): $(tail -n 5 "$work/play.err")"
    echo "$label: $(tail -n 1 "$work/play.out" | tr -d '\r')"
  done
done
