# What the Wine benches share (sourced): a work folder that goes at the end,
# a Wine prefix of its own and a private X server.
#
#   wine_bench_start NAME   makes $work (sonabel-NAME.XXXXXX), its prefix and
#                           an X server; exports WINEPREFIX, DISPLAY and the
#                           rest of the runs' environment
# The caller defines fail and sets repo before.

wine_bench_cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
  rm -rf "$work"
}

wine_bench_start() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/sonabel-$1.XXXXXX")
  xvfb=""
  trap wine_bench_cleanup EXIT
  trap 'exit 130' INT TERM

  echo "$1: making a Wine prefix" >&2
  bash "$repo/tests/windows/wine_prefix.sh" "$work/prefix" >&2
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  export SDL_AUDIODRIVER=dummy
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -n "$(tr -dc 0-9 <"$work/display")" ] && break; sleep 0.1; done
  [ -n "$(tr -dc 0-9 <"$work/display")" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n 1 "$work/display" | tr -dc 0-9)"
}
