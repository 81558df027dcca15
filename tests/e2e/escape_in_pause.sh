#!/usr/bin/env bash
# An Escape tapped during the 1,000 ms pause after the result screen is not
# kept for the title screen: the title stays up and the game goes on.
source "$(dirname "$0")/lib.sh"
e2e_setup

make_song "pause.wav" --kind tune --seconds 4
answer_dialog "$RUN/pause.wav"
start_game

title_to_difficulty
key Return 0.1
wait_screen result 60 result noshare
# Return, then an Escape tap 0.4 s later: one xdotool run keeps the two
# inside the pause whatever else the machine is doing.
focus_game
xdotool keydown Return sleep 0.1 keyup Return sleep 0.3 keydown Escape sleep 0.05 keyup Escape ||
    fail "xdotool could not type"
log "tapped Escape during the pause"
wait_screen title-after-pause 10 title
sleep 1.5
game_running || fail "the Escape tapped during the pause ended the game at the title (status $E2E_GAME_STATUS)"
wait_screen title-still 5 title
key Escape
expect_exit 0 20
