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
ship_at_start() {
    grab_game "$E2E_DIR/start.ppm" && [ "$(ship_at start)" = "100 220" ] && return 0
    game_running || fail "the game ended before the play"
    return 1
}
if ! wait_until 90 0.1 ship_at_start; then
    [ -f "$E2E_DIR/start.ppm" ] && keep_png "$E2E_DIR/start.ppm" start-NOT-FOUND
    fail "no ship at (100, 220) within 90 s (last seen: $(ship_at start))"
fi
keep_png "$E2E_DIR/start.ppm" start
log "the play is on, the ship at (100, 220)"
focus_game
stop_game

# Runs the game in slices until the ship stands somewhere else than at
# "X Y" (the game gets what time a busy machine leaves it, so the number of
# slices is not fixed) and prints where it is; fails after TIMEOUT seconds.
# moved_from NAME "X Y" TIMEOUT
moved_from() {
    local name="$1" from="$2" timeout="$3"
    E2E_SPOT="" E2E_NO_LOOK=""
    wait_until "$timeout" 0 ship_moved "$name" "$from" || { echo "$E2E_SPOT"; return 2; }
    [ -z "$E2E_NO_LOOK" ] || return 1
    echo "$E2E_SPOT"
}

# One slice of moved_from: true once the ship stands elsewhere than FROM (in
# E2E_SPOT), or when there was no look at it (E2E_NO_LOOK).
ship_moved() {
    slice 0.08
    E2E_SPOT="$(look "$1")" || { E2E_NO_LOOK=1; return 0; }
    [ "$E2E_SPOT" != "$2" ]
}

# ---- Right held: at each of eight looks the ship is further right than at
# the one before (the field's right side, where its goal stops at 490, is
# not reached in that time).
xdotool keydown Right || fail "xdotool could not press Right"
at="100 220"
xs=()
for i in $(seq 1 8); do
    spot="$(moved_from "held-$i" "$at" 20)" ||
        fail "the ship stood at ($at) through 20 s of the game's time while Right was held (x so far: ${xs[*]})"
    read -r x y <<<"$spot"
    read -r ax ay <<<"$at"
    [ "$x" -gt "$ax" ] && [ "$y" = 220 ] || fail "Right held moved the ship from ($ax, $ay) to ($x, $y)"
    xs+=("$x")
    at="$spot"
done
xdotool keyup Right || fail "xdotool could not release Right"
log "x while Right was held: ${xs[*]}"

# ---- let go: once the game has had time to see the release, the ship
# stands (a key still taken as held would move it on, or about its goal at
# the field's side).
slice 1
spot="$(look released-1)" || fail "no ship after Right was let go"
read -r x0 y0 <<<"$spot"
for i in 2 3 4; do
    slice 0.3
    spot="$(look "released-$i")" || fail "no ship after Right was let go"
    [ "$spot" = "$x0 $y0" ] || fail "the ship moved on after Right was let go: ($x0, $y0) then ($spot)"
done
log "after the release the ship stands at ($x0, $y0)"

# ---- taps while a frame takes long: the game stands for a second, a quick
# tap of Left happens (down and up) before it goes on; a frame after it sees
# the tap: one step of 6 pixels to the left, and no more.
at="$x0 $y0"
for tap in 1 2 3; do
    xdotool keydown Left sleep 0.05 keyup Left || fail "xdotool could not tap Left"
    sleep 1
    spot="$(moved_from "tap-$tap" "$at" 10)" || fail "a tap of Left during a long frame did not move the ship from ($at)"
    slice 0.5
    spot="$(look "tap-$tap-later")" || fail "no ship after a tap"
    read -r x y <<<"$spot"
    read -r ax ay <<<"$at"
    moved=$(( ax - x ))
    log "tap $tap during a long frame: ($ax, $ay) -> ($x, $y)"
    [ "$moved" -ge 4 ] && [ "$moved" -le 8 ] && [ "$y" -ge $((ay - 3)) ] && [ "$y" -le $((ay + 3)) ] ||
        fail "a tap of Left during a long frame moved the ship from ($ax, $ay) to ($x, $y), not one step left"
    at="$spot"
done

resume_game
key Escape
wait_screen title-after-escape 20 title
key Escape
expect_exit 0 20
