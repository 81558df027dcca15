#!/usr/bin/env bash
# The preparation benchmark of the Windows game, under Wine on a private X
# server: what the player waits for between Return on the difficulty screen
# and the first play frame, for a five-minute song as a WAV and as a VBR MP3,
# in the game's window (bench_prepare_window.exe, the game's own SDL
# backend), beside the same preparation on the headless kit
# (bench_prepare_headless.exe). Each in a fresh process, RUNS times; the
# medians and the ratios are printed, with the renderer of every run and
# whether its vsync was on for the progress frames.
#
# The renderers: the game's own choice, then Direct3D 11, Direct3D 9 and
# SDL's software renderer, each named to SDL in SDL_RENDER_DRIVER.
#
#   bench/wine/prepare_wine.sh [RUNS]      (default 3)
#
# SONABEL_WIN_BUILD  the cross build (default build/windows, which
#                    scripts/windows.sh makes); its two bench programs are
#                    built here.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${SONABEL_WIN_BUILD:-$repo/build/windows}
runs=${1:-3}
say() { echo "prepare_wine: $*" >&2; }
fail() { say "$*"; exit 1; }
for tool in wine wineserver Xvfb cmake python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done
[ -f "$build/build.ninja" ] || fail "no cross build in $build (scripts/windows.sh makes it)"
cmake --build "$build" --target bench_prepare_window bench_prepare_headless >&2

. "$repo/bench/wine/wine_bench_lib.sh"
wine_bench_start wine-bench

# The programs with the game's DLL and the fonts shipped beside it.
game=$work/game
mkdir -p "$game/fonts" "$work/songs" "$work/convert"
cp "$build/run/bench_prepare_window.exe" "$build/run/bench_prepare_headless.exe" "$build/run/libmp3lame-0.dll" "$game/"
cp /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf /usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf "$game/fonts/"
winpath() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }
cd "$game"
say "making the songs"
wine bench_prepare_window.exe songs "$(winpath "$work/songs")" >&2 || fail "could not make the songs"
wav=$(winpath "$work/songs/five_minutes.wav")
mp3=$(winpath "$work/songs/five_minutes_vbr.mp3")

results=$work/results.txt
: >"$results"
# window LABEL SONG_NAME SONG: RUNS preparations in the window
window() {
  local label=$1 name=$2 song=$3 i line
  for i in $(seq "$runs"); do
    line=$(SDL_RENDER_DRIVER=${label#default} wine bench_prepare_window.exe window "$song" "$(winpath "$work/convert")" 2>>"$work/window.err") ||
      fail "the preparation in the window failed ($label, $name, status $?): $(tail -n 5 "$work/window.err")"
    line=$(tail -n 1 <<<"$line" | tr -d '\r')
    say "$label $name: $line"
    echo "window $label $name $line" >>"$results"
  done
}
# headless SONG_NAME SONG: RUNS preparations on the headless kit, in the
# conversion folder (an MP3 is converted as the game does, without the wait)
headless() {
  local name=$1 song=$2 i line
  for i in $(seq "$runs"); do
    line=$(cd "$work/convert" && wine "$game/bench_prepare_headless.exe" "$song" 2>>"$work/headless.err") ||
      fail "the headless preparation failed ($name): $(tail -n 5 "$work/headless.err")"
    rm -f "$work/convert"/*.wav
    line=$(tail -n 1 <<<"$line" | tr -d '\r')
    say "headless $name: $line"
    echo "headless - $name seconds=${line%% *}" >>"$results"
  done
}
headless wav "$wav"
headless mp3 "$mp3"
for label in default direct3d11 direct3d software; do
  window "$label" wav "$wav"
  window "$label" mp3 "$mp3"
done

python3 - "$results" "$runs" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def fields(row):
    return dict(f.split("=", 1) for f in row[3:])
def median(kind, label, song):
    xs = [float(fields(r)["seconds"]) for r in rows if r[0] == kind and r[1] == label and r[2] == song]
    return statistics.median(xs) if xs else None
print(f"\nPreparation of a five-minute song under Wine, medians of {sys.argv[2]} runs:")
h_wav, h_mp3 = median("headless", "-", "wav"), median("headless", "-", "mp3")
print(f"  headless kit: WAV {h_wav:.3f} s, MP3 (conversion and analysis, no wait) {h_mp3:.3f} s")
for label in ["default", "direct3d11", "direct3d", "software"]:
    runs = [fields(r) for r in rows if r[0] == "window" and r[1] == label]
    if not runs:
        continue
    renderers = sorted({r["renderer"] for r in runs})
    vsync = sorted({r["vsync"] for r in runs})
    progress = sorted({r["progress_vsync"] for r in runs})
    fps = statistics.median(float(r["play_fps"]) for r in runs)
    w_wav, w_mp3 = median("window", label, "wav"), median("window", label, "mp3")
    asked = "the game's own choice" if label == "default" else f"SDL_RENDER_DRIVER={label}"
    print(f"  {asked}: renderer {'/'.join(renderers)}, vsync for play {'/'.join(vsync)}, "
          f"vsync during the progress frames {'/'.join(progress)}, play {fps:.1f} frames/s")
    print(f"    WAV: window {w_wav:.3f} s / headless {h_wav:.3f} s = {w_wav / h_wav:.2f} x   (target <= 1.5 x)")
    print(f"    MP3: (window {w_mp3:.3f} s - 1 s wait) / headless {h_mp3:.3f} s = {(w_mp3 - 1.0) / h_mp3:.2f} x"
          f"   (target <= 1.3 x)")
EOF
