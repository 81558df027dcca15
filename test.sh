#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test,
# four at a time (the test preset's jobs; tests/schedule.cmake tells how the
# tests share the machine). Arguments go to ctest: ./test.sh -L e2e
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug --timeout 900 "$@"
