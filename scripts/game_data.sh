# The game's data (pictures, hit sound, demo songs) for the Windows and
# browser builds, which cannot run the tools that make it: the same files as
# on Linux, made by a Linux build's tools. Sourced by scripts/windows.sh and
# scripts/web.sh; the caller defines say and repo.
#
#   game_data_dir   prints the folder: SONABEL_DATA_DIR when given (a Linux
#                   build's run folder), else made in build/game-data

game_data_dir() {
  if [ -n "${SONABEL_DATA_DIR:-}" ]; then
    echo "$SONABEL_DATA_DIR"
    return
  fi
  say "making the game's data"
  cmake -S "$repo" -B "$repo/build/game-data" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSONABEL_TESTS=OFF -DSONABEL_BENCH=OFF >/dev/null
  cmake --build "$repo/build/game-data" --target game_data >&2
  echo "$repo/build/game-data/run"
}
