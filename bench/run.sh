#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all: the FFT, the analysis
# of a five-minute song (and its peak memory), the MP3 conversion beside the
# `lame --decode` command on the same file, the play frame with a chart
# of 15,000 records, and the whole preparation of a five-minute WAV and MP3
# in the real window (on a private Xvfb display when there is no DISPLAY)
# beside the headless analysis and `lame --decode`. Results also go to
# BUILD/bench-results/*.json.
#   bench/run.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Fft]
# SONABEL_BENCH_BUILD: the build folder (default build/release, the folder
# of `cmake --preset release`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SONABEL_BENCH_BUILD:-$root/build/release}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSONABEL_TESTS=OFF -DSONABEL_BENCH=ON >/dev/null
fi
programs=()
for source in "$root"/bench/*_bench.cpp; do
  name="$(basename "$source" .cpp)"
  programs+=("bench_${name%_bench}")
done
cmake --build "$build" --target "${programs[@]}" bench_analysis_memory bench_prepare_window bench_prepare_headless bench_play_window \
  -- -j"${SONABEL_BENCH_JOBS:-2}"

command -v lame >/dev/null || echo "note: no \`lame\` command (scripts/deps.sh test installs it); its figure is skipped" >&2

mkdir -p "$build/bench-results"
status=0
for program in "${programs[@]}"; do
  echo
  echo "== $program"
  "$build/$program" --benchmark_out="$build/bench-results/$program.json" --benchmark_out_format=json "$@" || status=1
done

echo
echo "== bench_analysis_memory (peak memory of one analysis of a five-minute song)"
"$build/bench_analysis_memory" 300 || status=1

echo
echo "== bench_prepare_window (the preparation as the player waits for it, in the real window)"
window=("$build/bench_prepare_window" --benchmark_out="$build/bench-results/bench_prepare_window.json"
  --benchmark_out_format=json)
if [ -n "${DISPLAY:-}" ]; then
  "${window[@]}" || status=1
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${window[@]}" || status=1
else
  echo "note: no DISPLAY and no xvfb-run (scripts/deps.sh test installs it); skipped" >&2
fi

echo
echo "== bench_play_window (a play frame's cost in the real window)"
if [ -n "${DISPLAY:-}" ]; then
  (cd "$build/run" && ../bench_play_window) || status=1
elif command -v xvfb-run >/dev/null; then
  (cd "$build/run" && xvfb-run -a -s "-screen 0 1280x1024x24" ../bench_play_window) || status=1
fi
exit "$status"
