#!/usr/bin/env bash
# The Windows session ends while a converted MP3 plays: Wine's own
# `wineboot --end-session` asks every window of the desktop, as a logoff or a
# shutdown of Windows does (WM_QUERYENDSESSION, then WM_ENDSESSION), and ends
# each program that has not ended by itself once it has answered. The game
# ends as it does when its window is closed: status 0, and the temporary WAV
# beside it is gone. (A program that leaves this to the system's end of the
# process keeps its WAV file: the process is ended without a word.)
source "$(dirname "$0")/wine_lib.sh"
wine_setup
command -v wineboot >/dev/null || skip "wineboot is missing (scripts/deps.sh test installs wine)"

# Long enough that the play outlasts every look at it.
make_mp3 "long song.mp3" --kind tune --seconds 60
start_game

wait_screen title 90 title
key Return
wait_screen menu 20 menu
key Return
dialog="$(wait_wine_window 60)" || fail "no file dialog"
type_into_dialog "$dialog" "$(winpath "$RUN/long song.mp3")"
wait_window_gone "$dialog" 20
wait_screen difficulty 60 difficulty 0
key Return 0.1
wait_screen play 120 play
[ -f "$RUN/long song.wav" ] || fail "no temporary WAV beside the game while it plays: $(ls "$RUN")"
log "the temporary WAV holds $(stat -c %s "$RUN/long song.wav") bytes"

log "ending the session"
start=$(now_ms)
timeout 120 wineboot --end-session --shutdown >"$E2E_DIR/wineboot.log" 2>&1 ||
    fail "wineboot --end-session failed (status $?): $(tail -n 5 "$E2E_DIR/wineboot.log")"
log "wineboot returned after $(( $(now_ms) - start )) ms"
expect_exit 0 60
[ ! -e "$RUN/long song.wav" ] || fail "the temporary WAV is still beside the game after the session ended"
left="$(cd "$RUN" && ls -- *.wav)"
[ "$left" = "ピチューン効果音.wav" ] || fail "WAV files left beside the game: $left"
