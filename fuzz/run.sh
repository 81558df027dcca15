#!/usr/bin/env bash
# Builds the fuzz targets (when needed), makes the seed set and runs one
# target for a number of seconds on it.
#   fuzz/run.sh fuzz_wav_header|fuzz_mp3_to_wav SECONDS [extra libFuzzer flags]
# The corpus grows in build/fuzz/corpus/TARGET; a crash leaves its input in
# build/fuzz/crashes/ and ends with a non-zero status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: fuzz/run.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz/run.sh TARGET SECONDS}"
shift 2
case "$target" in
  fuzz_wav_header) seeds=wav_header ;;
  fuzz_mp3_to_wav) seeds=mp3_to_wav ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

build="${SONABEL_FUZZ_BUILD:-$root/build/fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" --target "$target" make_seeds -- -j"${SONABEL_FUZZ_JOBS:-2}" >/dev/null

"$build/make_seeds" "$build/seeds" >/dev/null
mkdir -p "$build/corpus/$target" "$build/crashes"

# One process; stdout and stderr of the game's code are dropped (the
# converter's diagnostics), libFuzzer's own report and sanitizer reports stay.
exec "$build/$target" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -close_fd_mask=3 -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$target-" \
  "$@" "$build/corpus/$target" "$build/seeds/$seeds"
