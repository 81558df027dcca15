#!/usr/bin/env bash
# A WAV file sampled at 48 kHz is refused: after the difficulty choice the
# game shows its message in a message box, and once the player has dismissed
# it, the title screen follows. The game goes on as before.
source "$(dirname "$0")/lib.sh"
e2e_setup

make_song "48k.wav" --kind tune --seconds 2 --rate 48000
answer_dialog "$RUN/48k.wav"
start_game

title_to_difficulty
key Return 0.1
# (fail inside $(...) only leaves the subshell: its status ends the run.)
box="$(wait_message_box 15)" || fail "no message box for the refused file"
[ -n "$box" ] || fail "no message box for the refused file"
info="$(window_info "$box")" || fail "the message box $box is gone before it was looked at"
log "message box $box: $(printf '%s\n' "$info" | sed -n 's/^xwininfo: Window id: //p')"
shot_message_box "$box" message-box
printf '%s\n' "$info" | grep -q '"ソナベル ver1.3"' || fail "the message box lacks the game's caption"
grep -q "音楽ファイルが対応していません。" "$E2E_DIR/game.err" &&
    grep -q "サンプリング周波数が違います。" "$E2E_DIR/game.err" ||
    fail "the refusal's text was not reported"
dismiss_message_box "$box"
wait_screen title-after-refusal 10 title
[ -z "$(other_windows)" ] || fail "a window besides the game's is still open"

# The game still plays after a refusal: the menu opens again.
key Return
wait_screen menu-after-refusal 10 menu
key Escape
expect_exit 0 20
