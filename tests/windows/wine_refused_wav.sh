#!/usr/bin/env bash
# The Windows game refuses a WAV file sampled at 48 kHz with its message in a
# Windows message box; Return closes it, the title follows, and Escape ends
# the game with status 0. The file's path is typed into the file dialog.
source "$(dirname "$0")/wine_lib.sh"
wine_setup

make_song "48k.wav" --kind tune --seconds 2 --rate 48000
start_game

wait_screen title 90 title
title_to_menu menu
key Return
dialog="$(wait_wine_window 60)" || fail "no file dialog"
type_into_dialog "$dialog" "$(winpath "$RUN/48k.wav")"
wait_window_gone "$dialog" 20
wait_screen difficulty 60 difficulty 0
key Return 0.1
box="$(wait_wine_window 30)" || fail "no message box for the refused file"
shot_message_box "$box" message-box 30
[ "$(window_title "$box")" = '"ソナベル ver1.3"' ] || fail "the message box lacks the game's caption: $(window_title "$box")"
dismiss_message_box "$box"
wait_screen title-after-refusal 20 title
key Escape
expect_exit 0 60
