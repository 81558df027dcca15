#!/usr/bin/env bash
# Builds the fuzz targets (when needed), makes the seed set and runs one
# target for a number of seconds on it.
#   fuzz/run.sh fuzz_wav_header|fuzz_mp3_to_wav|fuzz_analysis SECONDS [extra libFuzzer flags]
#   fuzz/run.sh build      builds every target and the seeds, runs nothing
# The corpus grows in build/fuzz/corpus/TARGET; a crash leaves its input in
# build/fuzz/crashes/ and ends with a non-zero status.
# SONABEL_FUZZ_BUILD: another build folder; SONABEL_FUZZ_PREBUILT=1: use the
# targets and seeds as they are (several runs sharing one build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: fuzz/run.sh TARGET SECONDS | fuzz/run.sh build}"
build="${SONABEL_FUZZ_BUILD:-$root/build/fuzz}"

# The targets link LAME built from Debian's source with coverage and the
# sanitizers (fuzz/lame.sh, cached outside the clone; the first build takes
# a few minutes). A new prefix (another LAME or recipe) configures again.
configure() {
  local lame
  lame=$("$root/fuzz/lame.sh")
  if [ ! -f "$build/build.ninja" ] \
     || ! grep -qxF "SONABEL_FUZZ_LAME:PATH=$lame" "$build/CMakeCache.txt"; then
    cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DSONABEL_FUZZ_LAME="$lame" >/dev/null
  fi
}

if [ "$target" = build ]; then
  configure
  cmake --build "$build" -- -j"${SONABEL_FUZZ_JOBS:-2}"
  "$build/make_seeds" "$build/seeds"
  exit 0
fi

seconds="${2:?usage: fuzz/run.sh TARGET SECONDS}"
shift 2
# Inputs are capped so that one run stays quick: the analysis gets room for
# a song of four blocks (its first sweep), the others 64 KiB.
case "$target" in
  fuzz_wav_header) seeds=wav_header; max_len=65536 ;;
  fuzz_mp3_to_wav) seeds=mp3_to_wav; max_len=65536 ;;
  fuzz_analysis) seeds=analysis; max_len=368640 ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

if [ "${SONABEL_FUZZ_PREBUILT:-0}" != 1 ]; then
  configure
  cmake --build "$build" --target "$target" make_seeds -- -j"${SONABEL_FUZZ_JOBS:-2}" >/dev/null
  "$build/make_seeds" "$build/seeds" >/dev/null
fi
mkdir -p "$build/corpus/$target" "$build/crashes"

# Inputs that once stopped a run (fuzz/regression/) are seeds as well.
regression=()
[ ! -d "$root/fuzz/regression/$seeds" ] || regression=("$root/fuzz/regression/$seeds")

# AddressSanitizer keeps 256 MB of freed memory by default; the converter
# allocates and frees the decoder's large state for every input, so each
# run touched fresh pages and the MP3 target ran ten times slower. A
# smaller quarantine still holds the blocks of the last few inputs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"

# One process; stdout and stderr of the game's code are dropped (the
# converter's diagnostics), libFuzzer's own report and sanitizer reports stay.
exec "$build/$target" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len="$max_len" \
  -close_fd_mask=3 -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$target-" \
  "$@" "$build/corpus/$target" "$build/seeds/$seeds" ${regression[@]+"${regression[@]}"}
