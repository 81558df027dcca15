#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in its run folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target sonabel
cd build/release/run
exec ./sonabel "$@"
