#!/usr/bin/env bash
# The browser build's figures, beside the native ones on the same machine:
# - from navigation to the title picture, on 127.0.0.1, and what the first
#   load transfers (as served plainly, and as a compressing host sends it);
# - the analysis of a five-minute 44.1 kHz stereo WAV in Chromium beside the
#   native headless analysis of the same file (bench_prepare_headless);
# - the conversion of a five-minute VBR MP3 in Chromium beside
#   `lame --decode` of the same file;
# - from navigation to the title over Chromium's emulated 10 Mbit/s, 40 ms
#   link with a cold cache, from a compressing and a plain host, and the
#   bytes before the title;
# - the tab's peak memory while a one-, five- and ten-minute MP3 is
#   converted, analysed and played;
# - the play's frames in a phone's viewport with the CPU throttled 1x, 4x
#   and 6x, a loud three-minute MP3 on Movie: frame times, the main thread's
#   time per frame and where it goes, Return to the first play frame, and
#   the title over the 10 Mbit/s link at 1x and 4x with where its start goes
#   (web_frames.js; FRAMES_PHASES=title runs only that part); and the
#   play's frames again with a GPU process on software GL (FRAMES_GL=gpu),
#   which composites the canvas without reading it back each frame, as a
#   phone's GPU does;
# - the first visit's bytes from a plain static host, with the machine's
#   Japanese faces and without, and Lighthouse's mobile scores
#   (web_first_visit.sh);
# - what a song costs the tab (web_song_costs.js): the peak private
#   footprint for five-, ten-, thirty- and sixty-minute MP3s and a
#   sixty-minute WAV, and for the five- and sixty-minute MP3s again in a
#   phone's tab with the CPU throttled 4x; in a phone's viewport at 1x, 4x
#   and 6x CPU, the difficulty's Return to the first play frame of a 5:21 VBR MP3, where
#   that time goes, and the first play frame to the first audible sample.
# At a throttled rate the main thread is slowed by Chromium and each of the
# page's worker threads is held to 1/rate of a core (worker_throttle.js).
# A benchmark, not a test: it prints figures and judges nothing.
#
#   bench/web.sh
# SONABEL_BENCH_BUILD: the native Release build (default build/release)
# SONABEL_WEB_PAGE: the page's folder (default dist/sonabel-1.3-web, made by
#   scripts/web.sh when missing)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SONABEL_BENCH_BUILD:-$root/build/release}"
page="${SONABEL_WEB_PAGE:-$root/dist/sonabel-1.3-web}"
work="$build/web-bench"

for tool in lame node npm python3; do
  command -v "$tool" >/dev/null || { echo "bench/web.sh: $tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done
[ -f "$page/index.html" ] || "$root/scripts/web.sh" >/dev/null

# ---- the native side
if [ ! -f "$build/build.ninja" ] || ! grep -q "SONABEL_BENCH:BOOL=ON" "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONABEL_TESTS=OFF -DSONABEL_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_prepare_headless game_data >/dev/null

# ---- puppeteer-core, as the tests have it
mkdir -p "$work/node"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/node/"
[ -d "$work/node/node_modules/puppeteer-core" ] \
  || (cd "$work/node" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)

# ---- the songs: five minutes of the demo song's music, as a WAV and as a
# VBR MP3
if [ ! -f "$work/five_minutes.mp3" ]; then
  python3 "$root/tests/web/repeat_song.py" "$build/run/songs/demo_song.wav" "$work/five_minutes.wav" 300
  lame --quiet -V 2 "$work/five_minutes.wav" "$work/five_minutes.mp3"
fi
# a loud tune, so that the chart is dense
if [ ! -f "$work/loud_three_minutes.mp3" ]; then
  python3 "$root/tests/e2e/make_song.py" "$work/loud_three_minutes.wav" --kind tune --seconds 180
  lame --quiet -V 2 "$work/loud_three_minutes.wav" "$work/loud_three_minutes.mp3"
  rm "$work/loud_three_minutes.wav"
fi
for minutes in 1 10; do
  if [ ! -f "$work/minutes_$minutes.mp3" ]; then
    python3 "$root/tests/web/repeat_song.py" "$build/run/songs/demo_song.wav" "$work/minutes_$minutes.wav" $((minutes * 60))
    lame --quiet -V 2 "$work/minutes_$minutes.wav" "$work/minutes_$minutes.mp3"
    rm "$work/minutes_$minutes.wav"
  fi
done

# ---- native figures: the headless analysis (best of three), lame --decode
# (best of three)
best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t=$("$@")
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $t < $best else 1)"; then best=$t; fi
  done
  echo "$best"
}
native_analysis() { "$build/bench_prepare_headless" "$work/five_minutes.wav" | cut -d' ' -f1; }
lame_decode() {
  python3 - "$work/five_minutes.mp3" "$work/lame-decode.wav" <<'EOF'
import subprocess, sys, time
start = time.perf_counter()
subprocess.run(["lame", "--quiet", "--decode", sys.argv[1], sys.argv[2]], check=True)
print(f"{time.perf_counter() - start:.6f}")
EOF
}
native=$(best_of_three native_analysis)
decode=$(best_of_three lame_decode)

# ---- the browser's figures
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_bench E2E_ARTIFACTS="$work" \
  node "$root/bench/web_bench.js" "$work/five_minutes.wav" "$work/five_minutes.mp3" "$native" "$decode" \
  "$work/minutes_1.mp3" "$work/minutes_10.mp3"
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_frames E2E_ARTIFACTS="$work" \
  node "$root/bench/web_frames.js" "$work/loud_three_minutes.mp3"
# the play's frames again with a GPU process: without one the browser reads
# the whole canvas back every frame, which a phone never does
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_frames_gpu E2E_ARTIFACTS="$work" \
  FRAMES_GL=gpu FRAMES_PHASES=frames,split,trace node "$root/bench/web_frames.js" "$work/loud_three_minutes.mp3"
# the first visit's bytes, with and without the machine's Japanese faces,
# and Lighthouse's mobile scores
"$root/bench/web_first_visit.sh" "$page" "$work" "$work/node/node_modules"

# ---- what a song costs the tab: its memory by the song's length, and a
# phone's wait for the play
for minutes in 5 30 60; do
  if [ ! -f "$work/minutes_$minutes.mp3" ]; then
    python3 "$root/tests/web/repeat_song.py" "$build/run/songs/demo_song.wav" "$work/minutes_$minutes.wav" $((minutes * 60))
    lame --quiet -V 2 "$work/minutes_$minutes.wav" "$work/minutes_$minutes.mp3"
    [ "$minutes" = 60 ] || rm "$work/minutes_$minutes.wav"
  fi
done
if [ ! -f "$work/five_21.mp3" ]; then
  python3 "$root/tests/web/repeat_song.py" "$build/run/songs/demo_song.wav" "$work/five_21.wav" 321
  lame --quiet -V 2 "$work/five_21.wav" "$work/five_21.mp3"
  rm "$work/five_21.wav"
fi
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_song_memory E2E_ARTIFACTS="$work" \
  node "$root/bench/web_song_costs.js" memory "$work/minutes_5.mp3" "$work/minutes_10.mp3" "$work/minutes_30.mp3" \
  "$work/minutes_60.mp3" "$work/minutes_60.wav"
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_song_phone_memory E2E_ARTIFACTS="$work" \
  node "$root/bench/web_song_costs.js" phone-memory "$work/minutes_5.mp3" "$work/minutes_60.mp3"
NODE_PATH="$work/node/node_modules" WEB_PAGE="$page" E2E_NAME=web_song_start E2E_ARTIFACTS="$work" \
  node "$root/bench/web_song_costs.js" start "$work/five_21.mp3" 1,4,6
