#!/usr/bin/env bash
# A signal to the running game during a play, sent as a terminal or the
# desktop sends it: Ctrl+C (SIGINT), `kill` (SIGTERM), a closed terminal or a
# logout (SIGHUP). The game ends as when its window is closed: exit status 0,
# and the temporary WAV file of its MP3 is gone. end_signals.sh INT|TERM|HUP
source "$(dirname "$0")/lib.sh"
signal="${1:?signal name}"
e2e_setup

# Long enough that the play is still on when the signal comes.
make_mp3 "signal song.mp3" --kind tune --seconds 40
signal_during_play "$RUN/signal song.mp3" "$signal"
expect_exit 0 20
[ ! -e "$RUN/signal song.wav" ] || fail "the temporary WAV file is left behind after SIG$signal"
