#!/usr/bin/env bash
# Ctrl+C (SIGINT) while a long MP3 is being converted stops the conversion:
# the part-written WAV file is removed, the player gets "ファイルを開けません"
# and the title screen. The next MP3 then converts whole.
source "$(dirname "$0")/lib.sh"
e2e_setup

# The short song is played and ended with Escape: long enough to be on
# through many looks.
make_mp3 "short.mp3" --kind tune --seconds 20
# A long song: the same MP3 stream 18 times over (six minutes).
for i in $(seq 1 18); do cat "$RUN/short.mp3"; done > "$RUN/long.mp3"
answer_dialog "$RUN/long.mp3"
start_game

title_to_difficulty
key Return 0.1
# The conversion is under way once its WAV file has samples in it.
conversion_under_way() {
    [ "$(stat -c %s "$RUN/long.wav" 2>/dev/null || echo 0)" -gt 100000 ] && return 0
    game_running || fail "the game ended before the conversion began"
    return 1
}
wait_until 60 0.05 conversion_under_way || fail "no conversion under way within 60 s"
kill -s INT "$E2E_GAME_PID" || fail "cannot send SIGINT"
log "sent SIGINT during the conversion ($(stat -c %s "$RUN/long.wav" 2>/dev/null || echo 0) bytes written)"
answer_message_box 30 interrupted-box "ファイルを開けません"
grep -q "^Interrupted\.$" "$E2E_DIR/game.err" || fail "the converter did not report the interruption"
[ ! -e "$RUN/long.wav" ] || fail "the part-written WAV file is left behind"
wait_screen title-after-interrupt 15 title
game_running || fail "the game ended after the interrupted conversion"

# The next MP3 converts whole: the flag of the last Ctrl+C is not kept.
answer_dialog "$RUN/short.mp3"
title_to_difficulty
key Return 0.1
wait_screen play 60 play
python3 - "$RUN/short.wav" <<'PY' || fail "the next conversion is not whole"
import os, struct, sys
data = open(sys.argv[1], "rb").read(44)
size = os.path.getsize(sys.argv[1])
riff, = struct.unpack_from("<I", data, 4)
samples, = struct.unpack_from("<I", data, 40)
print(f"short.wav: {size} bytes, data size {samples}, RIFF size {riff}")
# Twenty seconds of stereo 16-bit at 44.1 kHz, less the decoder's delay.
sys.exit(0 if samples + 44 == size and riff == samples + 36 and samples > 19 * 44100 * 4 else 1)
PY
key Escape
wait_screen title-after-play 10 title
key Escape
expect_exit 0 20
[ ! -e "$RUN/short.wav" ] || fail "the temporary WAV file is left behind"
