#!/usr/bin/env bash
# A whole game cycle on an MP3 file on "Movie": the MP3 becomes a temporary
# WAV file in the run folder for the analysis, the MP3 itself is heard during
# the play, the result screen offers no sharing, and "End" in the menu
# removes the temporary file before the game ends.
source "$(dirname "$0")/lib.sh"
e2e_setup

mkdir -p "$E2E_DIR/music"
# Twenty-five seconds: the play stays up through many looks of a busy machine.
make_mp3 "tune song.mp3" --kind tune --seconds 25
mv "$RUN/tune song.mp3" "$E2E_DIR/music/"
answer_dialog "$E2E_DIR/music/tune song.mp3"
start_game

title_to_difficulty
key Return 0.1
wait_screen play 60 play
# Named after the MP3, made in the run folder (not next to the MP3).
[ -f "$RUN/tune song.wav" ] || fail "no temporary tune song.wav in the run folder during the play"
[ ! -e "$E2E_DIR/music/tune song.wav" ] || fail "the temporary WAV file was made next to the MP3"
head -c 4 "$RUN/tune song.wav" | grep -q RIFF || fail "the temporary file is no RIFF file"
wait_screen result 90 result noshare
[ -f "$RUN/tune song.wav" ] || fail "the temporary WAV file is gone before the menu"

key Return
wait_screen title 10 title
[ ! -e "$RUN/Twitter.html" ] || fail "a share page was written on \"Movie\""
key Return
wait_screen menu 10 menu
move_cursor menu 2 Down
key Return
expect_exit 0 20
[ ! -e "$RUN/tune song.wav" ] || fail "the temporary WAV file is still there after \"End\""
audio_not_silent || fail "the music was not heard: the disk audio holds only silence"
