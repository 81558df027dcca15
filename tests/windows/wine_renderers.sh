#!/usr/bin/env bash
# The Windows game's renderer and its vsync, under Wine, as a song is
# prepared in the game's window (the preparation benchmark's program,
# bench/wine/prepare_window_win.cpp, with the game's own SDL backend, beside
# the unpacked game and its fonts): whatever renderer draws, no progress
# frame of the analysis waits for the display.
#
# - the game's own choice: Direct3D 11 where the system has a graphics
#   device; under Wine on a machine without one (no card in its /dev/dri),
#   SDL's software renderer, as on Linux;
# - Direct3D 11 and OpenGL, named in SDL_RENDER_DRIVER: vsync on for the
#   play, off while the progress frames come;
# - Direct3D 9, named: its vsync cannot be switched without losing the back
#   buffer, so it is off from the start and the timer paces the play.
source "$(dirname "$0")/wine_lib.sh"
wine_setup
[ -f "${SONABEL_WIN_BUILD:-}/build.ninja" ] || fail "SONABEL_WIN_BUILD does not name the Windows cross build"
cmake --build "$SONABEL_WIN_BUILD" --target bench_prepare_window >"$E2E_DIR/build.log" 2>&1 ||
    fail "cannot build bench_prepare_window: $(tail -n 20 "$E2E_DIR/build.log")"
cp "$SONABEL_WIN_BUILD/run/bench_prepare_window.exe" "$RUN/"
make_song "song.wav" --kind tune --seconds 30
mkdir -p "$E2E_DIR/convert"

if ls /dev/dri/card* /dev/dri/renderD* >/dev/null 2>&1; then own_choice=direct3d11; else own_choice=software; fi

# name | SDL_RENDER_DRIVER | renderer | vsync for the play (- : not looked at)
cases="own choice||$own_choice|$([ "$own_choice" = software ] && echo - || echo 1)
Direct3D 11|direct3d11|direct3d11|1
OpenGL|opengl|opengl|1
Direct3D 9|direct3d|direct3d|0"

while IFS='|' read -r name driver want_renderer want_vsync; do
    out="$(cd "$RUN" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(winpath "$E2E_DIR")\\audio.raw" \
        SDL_RENDER_DRIVER="$driver" timeout 180 wine bench_prepare_window.exe window \
        "$(winpath "$RUN/song.wav")" "$(winpath "$E2E_DIR/convert")" 2>>"$E2E_DIR/game.err" | tr -d '\r' | tail -n 1)" ||
        fail "$name: the preparation in the window failed"
    log "$name: $out"
    field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$out"; }
    [ "$(field renderer)" = "$want_renderer" ] || fail "$name: renderer $(field renderer), expected $want_renderer"
    [ "$(field played)" = 1 ] && [ "$(field records)" -gt 0 ] || fail "$name: the song was not prepared and played"
    [ "$(field presented)" -gt 0 ] || fail "$name: no progress frame was presented"
    [ "$want_vsync" = - ] || [ "$(field vsync)" = "$want_vsync" ] ||
        fail "$name: vsync for the play $(field vsync), expected $want_vsync"
    [ "$(field progress_vsync)" = 0 ] || fail "$name: vsync was on while the progress frames came"
done <<<"$cases"
