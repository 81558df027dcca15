#!/usr/bin/env bash
# A whole game cycle on a WAV file on "Normal": title, menu, music choice,
# difficulty, analysis, play to the music's end, result screen, share page,
# title again and Escape.
source "$(dirname "$0")/lib.sh"
e2e_setup

# The song's chart is the green scissors only, which never cross the spot of
# a ship that is not steered: the play survives to the music's end unhit.
# Twenty-five seconds: the play stays up through many looks of a busy machine.
make_song "short song.wav" --kind scissors --seconds 25
answer_dialog "$RUN/short song.wav"
start_game

title_to_difficulty
grep -q -- "--file-selection" "$E2E_DIR/zenity.log" || fail "the dialog was not asked for a file: $(cat "$E2E_DIR/zenity.log")"
move_cursor difficulty 2 Right
wait_screen difficulty-normal 5 difficulty 2
key Return 0.1
# The analysis of this song is over within a few frames, too soon for a
# screenshot: analysis_progress.sh watches the progress screen.
wait_screen play 60 play
wait_screen result 90 result share

key space
wait_file "$RUN/Twitter.html" 5 || fail "no Twitter.html after Space"
wait_screen title-again 10 title
page="$(cat "$RUN/Twitter.html")"
log "share page: $page"
[[ "$page" == "<html><head><script language=\"JavaScript\">function trans(){var f='https://"*"/?status='+encodeURIComponent(\""* ]] ||
    fail "the share page does not begin as it should"
[[ "$page" =~ encodeURIComponent\(\"【ソナベル】short\ song\.wav\ Normal\ スコア:([0-9]+)\ \#ソナベル\"\) ]] ||
    fail "the share page lacks the status text"
[ "${BASH_REMATCH[1]}" = 5000 ] || fail "shared score ${BASH_REMATCH[1]}, expected the unhit 5000"
[[ "$page" == *"\");return f;}window.location.href=trans();</script></head><body></body></html>" ]] ||
    fail "the share page ends wrongly"
[ "$(wc -l < "$RUN/Twitter.html")" = 0 ] || fail "the share page holds a line break"
[ "$(cat "$E2E_DIR/xdg-open.log")" = "Twitter.html" ] || fail "the opener got: $(cat "$E2E_DIR/xdg-open.log")"

key Escape
expect_exit 0 20
