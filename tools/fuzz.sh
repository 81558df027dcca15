#!/usr/bin/env bash
# A longer fuzzing run of one target (or of each in turn), on the corpus it
# has gathered so far: builds the targets and seeds when needed, runs at a
# lower priority, and keeps a log.
#   tools/fuzz.sh fuzz_wav_header|fuzz_mp3_to_wav|fuzz_analysis|all SECONDS [extra libFuzzer flags]
# Logs go to build/fuzz/logs/TARGET.log; crashes to build/fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh fuzz_wav_header|fuzz_mp3_to_wav|fuzz_analysis|all SECONDS [libFuzzer flags]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
case "$seconds" in ''|*[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;; esac

build="${SONABEL_FUZZ_BUILD:-$root/build/fuzz}"
export SONABEL_FUZZ_BUILD="$build"
mkdir -p "$build/logs"
# one build at a time when several runs start together
flock "$build/logs/.build-lock" "$root/fuzz/run.sh" build >/dev/null

run_one() {
  local t="$1" log="$build/logs/$1.log"
  shift
  echo "== $t for $seconds s (log: $log)"
  local status=0
  SONABEL_FUZZ_PREBUILT=1 nice -n 10 "$root/fuzz/run.sh" "$t" "$seconds" "$@" >"$log" 2>&1 || status=$?
  grep 'cov:' "$log" | tail -n 1 || true
  grep -E '^(Done|stat::)' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "!! $t stopped with status $status; see $log and $build/crashes/" >&2
  fi
  return "$status"
}

if [ "$target" = all ]; then
  failed=0
  for t in fuzz_wav_header fuzz_mp3_to_wav fuzz_analysis; do run_one "$t" "$@" || failed=1; done
  exit "$failed"
fi
run_one "$target" "$@"
