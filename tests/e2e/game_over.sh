#!/usr/bin/env bash
# A lost play on "Extreme": the ship is not steered, so the first commit of
# no movement puts the game-over line at 0, and the first hit (10,000 points
# against a score of 5,000) reaches it. The falling "G a m e O v e r" letters
# follow, then the title screen, without a result screen.
#
# The play lasts until the first hit and the letters' fall a few seconds:
# the game runs in slices with a look after each until they have shown.
source "$(dirname "$0")/lib.sh"
e2e_setup

# Long enough that the music never ends before the first hit.
make_song "lost.wav" --kind tune --seconds 30
answer_dialog "$RUN/lost.wav"
start_game

title_to_difficulty
move_cursor difficulty 4 Left
key Return 0.1
step_screen play 60 play
step_screen game-over 60 gameover
resume_game
wait_screen title-after-game-over 15 title
[ ! -e "$RUN/Twitter.html" ] || fail "a share page was written"
key Escape
expect_exit 0 20
