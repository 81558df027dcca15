#!/usr/bin/env bash
# A lost play on "Extreme": the ship is not steered, so the first commit of
# no movement puts the game-over line at 0, and the first hit (10,000 points
# against a score of 5,000) reaches it. The falling "G a m e O v e r" letters
# follow, then the title screen, without a result screen.
source "$(dirname "$0")/lib.sh"
e2e_setup

make_song "lost.wav" --kind tune --seconds 8
answer_dialog "$RUN/lost.wav"
start_game

title_to_difficulty
move_cursor difficulty 4 Left
key Return 0.1
wait_screen play 20 play
wait_screen game-over 20 gameover
wait_screen title-after-game-over 15 title
[ ! -e "$RUN/Twitter.html" ] || fail "a share page was written"
key Escape
expect_exit 0 20
