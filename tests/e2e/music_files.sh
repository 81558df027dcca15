#!/usr/bin/env bash
# Music files that must play: a WAV file as ffmpeg writes it, with a LIST
# chunk before its data (the data tag then lies at offset 70), and an MP3
# file whose name ends in upper-case ".MP3", which is converted like any MP3.
source "$(dirname "$0")/lib.sh"
e2e_setup

# The WAV plays to its end (twenty seconds: up through many looks); the MP3
# is ended with Escape.
make_song "ffmpeg.wav" --kind scissors --seconds 20 --ffmpeg-list
[ "$(head -c 74 "$RUN/ffmpeg.wav" | tail -c 4)" = data ] || fail "the ffmpeg-style file has no data tag at offset 70"
mkdir -p "$E2E_DIR/music"
make_mp3 "SONG.MP3" --kind tune --seconds 30
mv "$RUN/SONG.MP3" "$E2E_DIR/music/"
answer_dialog "$RUN/ffmpeg.wav"
start_game

title_to_difficulty
key Return 0.1
wait_screen ffmpeg-wav-play 60 play
[ -z "$(other_windows)" ] || fail "a message box opened for the ffmpeg-style WAV file"
wait_screen ffmpeg-wav-result 90 result noshare
key Return
wait_screen title 10 title

answer_dialog "$E2E_DIR/music/SONG.MP3"
title_to_difficulty
key Return 0.1
wait_screen upper-case-mp3-play 60 play
[ -z "$(other_windows)" ] || fail "a message box opened for SONG.MP3"
[ -f "$RUN/SONG.wav" ] || fail "SONG.MP3 was not converted into SONG.wav in the run folder: $(ls "$RUN")"
head -c 4 "$RUN/SONG.wav" | grep -q RIFF || fail "SONG.wav is no RIFF file"
key Escape
wait_screen title-after-escape 10 title
key Escape
expect_exit 0 20
[ ! -e "$RUN/SONG.wav" ] || fail "the temporary SONG.wav is still there after the game ended"
