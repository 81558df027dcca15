#!/usr/bin/env bash
# A real-sized song on "Movie", played to the end of its music with no key
# pressed: the mixer streams songs of 1 MiB and more rather than holding
# them whole. The play lasts as long as the music, the music is heard all
# through it, and the result screen follows by itself.
#
# usage: long_song.sh mp3|wav
#   mp3: 30 seconds at 320 kbit/s (about 1.2 MB: the size of a song, in the
#     time of a short one), converted into a temporary WAV of about 5 MB for
#     the analysis;
#   wav: 30 seconds of 44.1 kHz stereo (about 5 MB), played as it is.
kind="${1:?mp3 or wav}"
source "$(dirname "$0")/lib.sh"
e2e_setup

case "$kind" in
mp3)
    seconds=30
    song="long song.mp3"
    mkdir -p "$E2E_DIR/music"
    E2E_MP3_KBPS=320 make_mp3 "$song" --kind tune --seconds "$seconds"
    mv "$RUN/$song" "$E2E_DIR/music/"
    path="$E2E_DIR/music/$song"
    temporary="$RUN/long song.wav"
    ;;
wav)
    seconds=30
    song="long song.wav"
    make_song "$song" --kind tune --seconds "$seconds"
    path="$RUN/$song"
    temporary=""
    ;;
*) fail "unknown kind of song: $kind" ;;
esac
size="$(stat -c %s "$path")"
[ "$size" -ge 1048576 ] || fail "$song is $size bytes: not the 1 MiB or more that the mixer streams"
log "$song: $size bytes, $seconds s"
answer_dialog "$path"
start_game

title_to_difficulty
key Return 0.1
wait_screen play 90 play
play_seen="$(now_ms)"
if [ -n "$temporary" ]; then
    [ -f "$temporary" ] || fail "no temporary $(basename "$temporary") during the play"
    log "temporary WAV: $(stat -c %s "$temporary") bytes"
fi
wait_screen result $((seconds + 90)) result noshare
played_ms=$(( $(now_ms) - play_seen ))
log "the play was on the screen for $played_ms ms of a $seconds s song"
# The play was first seen a few looks after it began, and the result a few
# looks after it ended: the play itself lasted at least the time between.
[ "$played_ms" -ge $(( seconds * 1000 * 85 / 100 )) ] ||
    fail "the play ended after $played_ms ms: the music stopped before its end"

key Return
wait_screen title-after-result 10 title
key Escape
expect_exit 0 20
if [ -n "$temporary" ]; then
    [ ! -e "$temporary" ] || fail "the temporary WAV file is left behind"
fi
# The music was heard all through: the disk audio holds sound in (nearly)
# every second of the song's length.
python3 - "$E2E_DIR/audio.raw" "$seconds" <<'PY' || fail "the music was not heard all through"
import sys
data = open(sys.argv[1], "rb").read()
seconds = int(sys.argv[2])
second = 44100 * 4  # the mixer's output: 44.1 kHz, stereo, 16-bit
loud = 0
for start in range(0, len(data) - second + 1, second):
    chunk = data[start:start + second]
    hits = sum(1 for i in range(0, len(chunk), 256)
               if abs(int.from_bytes(chunk[i:i + 2], "little", signed=True)) > 1000)
    loud += hits >= 20
print(f"audio: {len(data) // second} s written, {loud} s with the music in them")
sys.exit(0 if loud >= seconds * 9 // 10 else 1)
PY
