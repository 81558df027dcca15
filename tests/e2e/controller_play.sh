#!/usr/bin/env bash
# A player with a controller and no keyboard: a controller plugged in at the
# title goes through the menu, the file choice and the difficulty to a play
# on "Normal", steers the ship with the left stick, turns the hit sound
# down with the left shoulder, is pulled out while it holds the D-pad (the
# ship stops), is plugged in again, gives the play up with B and quits at
# the title with B.
#
# The game is the test build with SDL's virtual controller (virtual_pad.cpp,
# E2E_PAD_GAME): the game's own code, worked by the commands of pad below.
source "$(dirname "$0")/lib.sh"
e2e_setup

[ -x "${E2E_PAD_GAME:-}" ] || fail "E2E_PAD_GAME does not name the game's build with a virtual controller"
ln -sfn "$(readlink -f "$E2E_PAD_GAME")" "$RUN/sonabel"
export E2E_PAD_COMMANDS="$E2E_DIR/pad-commands" E2E_PAD_LOG="$E2E_DIR/pad.log"
: > "$E2E_PAD_COMMANDS"
: > "$E2E_PAD_LOG"
PAD_SENT=0

# Sends one command to the controller and waits until it is done.
pad() {
    PAD_SENT=$((PAD_SENT + 1))
    printf '%s\n' "$*" >> "$E2E_PAD_COMMANDS"
    wait_until 15 0.02 pad_done "$*" || fail "the controller did not do within 15 s: $*"
}

# The controller has done the last command sent (WHAT), or the run fails.
pad_done() {
    grep -q "^done $PAD_SENT " "$E2E_PAD_LOG" && return 0
    if grep -q "^failed $PAD_SENT " "$E2E_PAD_LOG"; then
        fail "the controller could not: $(grep "^failed $PAD_SENT " "$E2E_PAD_LOG")"
    fi
    game_runs_or_fail "before the controller did: $1"
    return 1
}

# A press of a button for SECONDS (default 0.15 s, about nine frames).
pad_tap() {
    local button="$1" hold="${2:-0.15}"
    pad press "$button"
    sleep "$hold"
    pad release "$button"
}

# The stick pushed right and back to the middle, as a tap.
stick_right_tap() {
    pad stick 30000 0
    sleep "${2:-0.15}"
    pad stick 0 0
}

# Where the ship is on the screenshot NAME of the play: "X Y".
ship_at() {
    python3 "$E2E_HERE/shot.py" ship "$E2E_DIR/$1.ppm"
}

# A screenshot NAME of the play that shows the ship (it blinks for a moment
# after a hit); SHIP_XY is where the ship is: "X Y".
SHIP_XY=""
ship_shot() {
    local name="$1" try
    for try in 1 2 3 4 5 6 7 8; do
        shot "$name" || fail "no screenshot $name"
        SHIP_XY="$(ship_at "$name")" && return 0
        sleep 0.05
    done
    fail "no ship on the screenshots $name"
}

# The chart is the green scissors only: no bullet crosses the ship where it
# starts, so the play begins unhit (a hit later on only costs points; the
# ship blinks for a moment, which ship_shot waits out).
make_song "pad song.wav" --kind scissors --seconds 30
answer_dialog "$RUN/pad song.wav"
start_game
focus_game

wait_screen title 20 title
pad plug
pad_tap start
wait_screen menu 10 menu
pad_tap a
wait_screen difficulty 10 difficulty 0
[ "$(dialog_calls)" = 1 ] || fail "the file dialog was called $(dialog_calls) times, expected once"
move_cursor difficulty 1 dpright pad_tap
move_cursor difficulty 2 right stick_right_tap
wait_screen difficulty-normal 5 difficulty 2
pad_tap a 0.1
wait_screen play 20 play
start_xy="$(ship_at play)" || fail "no ship on the first screenshot of the play"
log "the ship starts at $start_xy"

# Up and right at once (the stick's diagonal), then the hit sound down.
pad stick 23000 -23000
sleep 0.6
pad stick 0 0
pad_tap leftshoulder
sleep 0.1
ship_shot steered
python3 "$E2E_HERE/shot.py" check "$E2E_DIR/steered.ppm" steered || fail "the play does not show the steered ship"
read -r x y <<<"$SHIP_XY"
read -r x0 y0 <<<"$start_xy"
log "the ship went from $x0 $y0 to $x $y"
[ "$x" -ge $((x0 + 20)) ] && [ "$y" -le $((y0 - 20)) ] ||
    fail "the ship did not go up and right with the stick (from $x0 $y0 to $x $y)"

# Pulled out while the D-pad holds down: the ship stops where it is.
pad press dpdown
sleep 0.3
pad unplug
sleep 0.5
ship_shot unplugged
before="$SHIP_XY"
sleep 0.7
ship_shot unplugged-later
after="$SHIP_XY"
log "after the controller was pulled out: the ship at $before, then at $after"
[ "$before" = "$after" ] || fail "the ship still moved after the controller was pulled out ($before, then $after)"
read -r x1 y1 <<<"$before"
[ "$y1" -gt "$y" ] || fail "the D-pad did not move the ship down before it was pulled out ($x $y, then $x1 $y1)"

# Plugged in again: B gives the play up; the title follows once it is let
# go, and B there ends the game.
pad plug
pad press b
sleep 0.3
game_running || fail "the game ended while B was still held (status $E2E_GAME_STATUS)"
pad release b
wait_screen title-after-giving-up 10 title
# The title ends the game at the press (SDL and the controller with it).
pad press b
expect_exit 0 20
