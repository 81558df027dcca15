#!/usr/bin/env bash
# The arrow keys as the X server sends them to the real window (no events
# pushed from inside the game): a key held down moves the ship for as long as
# it is held, and the ship stops when it is let go; a key tapped while a
# frame takes long (the game held up, as a busy machine holds it) moves the
# ship by one step.
#
# The play is of a silent song on "Movie": no bullets, so the ship is the one
# bright square in the field. The game runs in slices (stopped between them,
# so that every look sees a standing picture, and a slow machine only makes
# the run longer); keys go down and up while it stands.
source "$(dirname "$0")/lib.sh"
e2e_setup

make_song "silence.wav" --kind silence --seconds 60
answer_dialog "$RUN/silence.wav"
start_game

title_to_difficulty
key Return 0.1

ship_at() { python3 "$E2E_HERE/shot.py" ship "$E2E_DIR/$1.ppm"; }

# A look at the ship while the game stands: prints "X Y".
look() {
    local name="$1" at
    grab_game "$E2E_DIR/$name.ppm" || fail "no screenshot $name"
    at="$(ship_at "$name")" || { keep_png "$E2E_DIR/$name.ppm" "$name-NO-SHIP"; fail "no ship in screenshot $name"; }
    keep_png "$E2E_DIR/$name.ppm" "$name"
    echo "$at"
}

stop_game() {
    E2E_STOPPED=1
    kill -STOP "$E2E_GAME_PID" 2>/dev/null
}

# Lets the game run for SECONDS, then stops it again.
slice() {
    kill -CONT "$E2E_GAME_PID" 2>/dev/null
    sleep "$1"
    kill -STOP "$E2E_GAME_PID" 2>/dev/null
    game_running || fail "the game ended during the run"
}

# The play has begun once the ship shows where a play starts it.
end=$(( $(now_ms) + 90000 ))
until grab_game "$E2E_DIR/start.ppm" && [ "$(ship_at start)" = "100 220" ]; do
    game_running || fail "the game ended before the play"
    if [ "$(now_ms)" -ge "$end" ]; then
        [ -f "$E2E_DIR/start.ppm" ] && keep_png "$E2E_DIR/start.ppm" start-NOT-FOUND
        fail "no ship at (100, 220) within 90 s (last seen: $(ship_at start))"
    fi
    sleep 0.1
done
keep_png "$E2E_DIR/start.ppm" start
log "the play is on, the ship at (100, 220)"
focus_game
stop_game

# ---- Right held through eight slices: the ship is further right at every
# look until it reaches the field's right side (its goal stops at 490).
xdotool keydown Right || fail "xdotool could not press Right"
xs=()
for i in $(seq 1 8); do
    slice 0.08
    spot="$(look "held-$i")" || fail "no ship while Right was held"
    read -r x y <<<"$spot"
    xs+=("$x")
done
xdotool keyup Right || fail "xdotool could not release Right"
log "x while Right was held: ${xs[*]}"
last=100
for x in "${xs[@]}"; do
    if [ "$last" -lt 480 ]; then
        [ "$x" -gt "$last" ] || fail "the ship stood still while Right was held (x: ${xs[*]})"
    fi
    last="$x"
done
[ "${xs[-1]}" -ge 300 ] || fail "the ship moved only to x ${xs[-1]} in eight slices of Right held (x: ${xs[*]})"

# ---- let go: the ship stands from the next frame on.
slice 0.1
spot="$(look released-1)" || fail "no ship after Right was let go"
read -r x0 y0 <<<"$spot"
for i in 2 3 4; do
    slice 0.1
    spot="$(look "released-$i")" || fail "no ship after Right was let go"
    read -r x y <<<"$spot"
    [ "$x $y" = "$x0 $y0" ] || fail "the ship moved on after Right was let go: ($x0, $y0) then ($x, $y)"
done
log "after the release the ship stands at ($x0, $y0)"

# ---- taps while a frame takes long: the game stands for a second, a quick
# tap of Left happens (down and up) before it goes on; the next frame sees
# it: one step of 6 pixels, then the ship stands again.
at="$x0 $y0"
for tap in 1 2 3; do
    xdotool keydown Left sleep 0.05 keyup Left || fail "xdotool could not tap Left"
    sleep 1
    slice 0.15
    spot="$(look "tap-$tap")" || fail "no ship after a tap"
    read -r x y <<<"$spot"
    read -r ax ay <<<"$at"
    moved=$(( ax - x ))
    log "tap $tap during a long frame: ($ax, $ay) -> ($x, $y)"
    [ "$moved" -ge 4 ] && [ "$moved" -le 8 ] && [ "${y}" -ge $((ay - 3)) ] && [ "$y" -le $((ay + 3)) ] ||
        fail "a tap of Left during a long frame moved the ship from ($ax, $ay) to ($x, $y), not one step left"
    at="$x $y"
done

resume_game
key Escape
wait_screen title-after-escape 20 title
key Escape
expect_exit 0 20
