#!/usr/bin/env bash
# An MP3 stream in a RIFF/WAVE wrapper, named .mp3: the converter reads its
# frames, but the mixer cannot load the file itself. The player is told that
# the music cannot be played, with no temporary WAV file left from the moment
# the message shows, and gets the title screen, with no "Retry".
#
# usage: unplayable_music.sh [dismiss|signals]
#   dismiss (default): the player closes the message with Return.
#   signals: while the message is up, two end signals come (a logout, or
#     `kill` twice): the second ends the game at once, where it stands, and
#     the temporary WAV file is gone all the same.
how="${1:-dismiss}"
source "$(dirname "$0")/lib.sh"
e2e_setup

make_mp3 "bare.mp3" --kind tune --seconds 4
python3 - "$RUN/bare.mp3" "$RUN/wrapped.mp3" <<'PY' || fail "cannot wrap the MP3"
import struct, sys
mp3 = open(sys.argv[1], "rb").read()
# "fmt " of format 0x55 (MPEG Layer 3): 2 channels, 44.1 kHz, 16 kB/s.
fmt = struct.pack("<HHIIHH", 0x55, 2, 44100, 16000, 1, 0) + struct.pack("<H", 0)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(mp3)) + mp3
open(sys.argv[2], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
rm -f "$RUN/bare.mp3"
answer_dialog "$RUN/wrapped.mp3"
start_game

title_to_difficulty
key Return 0.1
case "$how" in
dismiss)
    answer_message_box 30 unplayable-box "音楽ファイルを再生できません。"
    wait_screen title-after-message 15 title
    [ ! -e "$RUN/wrapped.wav" ] || fail "the temporary WAV file is left behind"
    key Return
    wait_screen menu 10 menu
    key Escape
    expect_exit 0 20
    ;;
signals)
    box="$(wait_message_box 30)" || fail "no message box saying the music cannot be played"
    [ -n "$box" ] || fail "no message box saying the music cannot be played"
    grep -qF "音楽ファイルを再生できません。" "$E2E_DIR/game.err" || fail "the player was not told the music cannot be played"
    [ ! -e "$RUN/wrapped.wav" ] || fail "the temporary WAV file is still there while the message is up"
    kill -s TERM "$E2E_GAME_PID" || fail "cannot send the first SIGTERM"
    sleep 0.5
    game_running || fail "the first SIGTERM ended the game (status $E2E_GAME_STATUS) while its message was up"
    kill -s TERM "$E2E_GAME_PID" || fail "cannot send the second SIGTERM"
    log "sent two SIGTERMs while the message was up"
    # Ended by the signal itself: bash reports 128 + 15.
    expect_exit 143 20
    [ ! -e "$RUN/wrapped.wav" ] || fail "the temporary WAV file is left behind after two end signals"
    ;;
*) fail "unknown way out: $how" ;;
esac
