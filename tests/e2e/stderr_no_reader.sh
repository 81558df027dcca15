#!/usr/bin/env bash
# The game started with its standard error a pipe whose reader has gone (a
# launcher or a terminal pipeline that has ended): every line it writes
# there fails, and the game goes on by its rules all the same. A 48 kHz MP3
# is converted (the converter writes its lines) and refused: the message
# box, then the title; "End" ends the game with status 0 and removes the
# temporary WAV file (kept, by the rules, until the next choice or the end).
source "$(dirname "$0")/lib.sh"
e2e_setup

make_mp3 "48k song.mp3" --kind tune --seconds 2 --rate 48000
answer_dialog "$RUN/48k song.mp3"
# The dummy sound driver, which (unlike the disk driver) writes nothing to
# standard error as it opens: the game's first line there is its own.
E2E_STDERR_NO_READER=1 E2E_AUDIO_DRIVER=dummy start_game

title_to_difficulty
key Return 0.1
# (inside $(...) the game's status is not seen: it is asked for here)
box="$(wait_message_box 30)" ||
    { game_running && fail "no message box for the refused MP3"; } ||
    fail "the game ended with status $E2E_GAME_STATUS; the run folder holds: $(ls "$RUN" | tr '\n' ' ')"
[ -n "$box" ] || fail "no message box for the refused MP3"
shot_message_box "$box" message-box
# Standard error is gone, and with it the box's copy of its text: the box
# is the game's (its caption), and the only one a 48 kHz MP3 brings.
info="$(window_info "$box")" || fail "the message box $box is gone before it was looked at"
printf '%s\n' "$info" | grep -q '"ソナベル ver1.3"' || fail "the message box lacks the game's caption"
dismiss_message_box "$box"
wait_screen title-after-refusal 15 title

key Return
wait_screen menu 10 menu
move_cursor menu 2 Down
key Return
expect_exit 0 20
[ ! -e "$RUN/48k song.wav" ] || fail "the temporary WAV file is still there after \"End\""
left="$(find "$RUN" -maxdepth 1 -type f -name '*.wav')"
[ -z "$left" ] || fail "a WAV file is left in the run folder: $left"
