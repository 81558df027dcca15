#!/usr/bin/env bash
# Escape during a play goes back to the title without a result screen;
# "Retry" then plays the same chart again without asking for a file, its
# difficulty screen opening on "Easy".
source "$(dirname "$0")/lib.sh"
e2e_setup

# Long enough that both plays are still on when Escape ends them.
make_song "again.wav" --kind scissors --seconds 60
answer_dialog "$RUN/again.wav"
start_game

title_to_difficulty
key Return 0.1
wait_screen play 60 play
key Escape
wait_screen title-after-escape 10 title
[ "$(dialog_calls)" = 1 ] || fail "the dialog was called $(dialog_calls) times"

key Return
wait_screen menu 10 menu
move_cursor menu 1 Down
answer_dialog   # a dialog now would be cancelled, and the play not start
key Return
wait_screen difficulty-after-retry 10 difficulty 1
key Return 0.1
wait_screen play-again 30 play
[ "$(dialog_calls)" = 1 ] || fail "\"Retry\" called the file dialog"
key Escape
wait_screen title-again 10 title
key Escape
expect_exit 0 20
