#!/usr/bin/env bash
# The MP3s of the page's conversion run (mp3_conversion.js), made from the
# demo song's music: 65 seconds with two seconds of silence 13 seconds in,
# encoded five ways:
#   "vbr with a gap.mp3"      VBR stereo with the encoder's tag frame
#   "mono with checksums.mp3" constant bit rate, one channel, a checksum a frame
#   "tagged.mp3"              a 20 kB ID3v2 tag ahead, an ID3v1 tag behind
#   "half rate.mp3"           MPEG-2 at 22.05 kHz (the game refuses its WAV)
#   "broken.mp3"              100 kB of noise in the middle of the frames
#
#   conversion_songs.sh OUT_DIR MAKE_SONG_DIR DEMO_SONG.wav
set -euo pipefail
out=$1 e2e=$2 demo=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/repeat_song.py" "$demo" "$work/before.wav" 13
python3 "$e2e/make_song.py" "$work/gap.wav" --kind silence --seconds 2
python3 "$here/repeat_song.py" "$demo" "$work/after.wav" 50
sox "$work/before.wav" "$work/gap.wav" "$work/after.wav" "$work/song.wav"
lame --quiet -V 2 "$work/song.wav" "$out/vbr with a gap.mp3"
lame --quiet -m m -b 128 -p "$work/song.wav" "$out/mono with checksums.mp3"
lame --quiet -V 5 --add-id3v2 --pad-id3v2-size 20000 --tt Title --ta Artist "$work/song.wav" "$out/tagged.mp3"
lame --quiet --resample 22.05 -b 64 "$work/song.wav" "$out/half rate.mp3"
python3 - "$out/vbr with a gap.mp3" "$out/broken.mp3" <<'PY'
import random, sys
song = open(sys.argv[1], "rb").read()
noise = random.Random(41).randbytes(100_000)
open(sys.argv[2], "wb").write(song[:300_000] + noise + song[300_000:])
PY
