#!/usr/bin/env bash
# Space on the result screen when "Twitter.html" cannot be written (a full
# disk: the page's name leads to /dev/full, whose every write fails): a
# message box says so, no browser is started, and the game goes on to the
# title screen.
source "$(dirname "$0")/lib.sh"
e2e_setup

make_song "share.wav" --kind tune --seconds 5
answer_dialog "$RUN/share.wav"
ln -s /dev/full "$RUN/Twitter.html"
start_game

title_to_difficulty
move_cursor difficulty 1 Right
key Return 0.1
wait_screen result 60 result share
key space 0.1
answer_message_box 15 share-box "Twitter.htmlを書き込めません。"
wait_screen title-after-share 15 title
[ ! -s "$E2E_DIR/xdg-open.log" ] || fail "a page that was not written was opened: $(cat "$E2E_DIR/xdg-open.log")"
key Escape
expect_exit 0 20
