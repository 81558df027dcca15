#!/usr/bin/env bash
# A crash during a play (a segmentation fault, a bus error, a floating-point
# or illegal-instruction trap, an abort), as the signal that brings it: the
# game dies of that signal with its usual status, and the temporary WAV file
# made from its MP3 is gone all the same. The player's own WAV is never
# removed. crash_signals.sh SEGV|BUS|FPE|ILL|ABRT mp3|wav
source "$(dirname "$0")/lib.sh"
signal="${1:?signal name}"
kind="${2:?mp3 or wav}"
e2e_setup

number="$(kill -l "$signal")" || fail "no signal SIG$signal"
# Long enough that the play is still on when the signal comes, even on a
# busy machine.
if [ "$kind" = mp3 ]; then
    make_mp3 "crash song.mp3" --kind tune --seconds 15
else
    python3 "$E2E_HERE/make_song.py" "$RUN/crash song.wav" --kind tune --seconds 15 || fail "cannot make the song"
    cp "$RUN/crash song.wav" "$E2E_DIR/players song.wav"
fi
signal_during_play "$RUN/crash song.$kind" "$signal"
expect_exit $((128 + number)) 30
if [ "$kind" = mp3 ]; then
    [ ! -e "$RUN/crash song.wav" ] || fail "the temporary WAV file is left behind after SIG$signal"
else
    cmp -s "$RUN/crash song.wav" "$E2E_DIR/players song.wav" || fail "the player's own WAV was removed or changed"
fi
