#!/usr/bin/env bash
# The Windows game from its zip, a whole cycle under Wine: the title picture,
# "Music Select" opening Windows' own file dialog, the path of an MP3 with a
# Japanese name typed into it; the MP3 converted into a temporary WAV beside
# the game whose samples are LAME's own decoding of it, the analysis, the
# play with the music heard, the result, the share page written and handed
# to the system's opener; then "End": exit status 0, the temporary WAV gone.
source "$(dirname "$0")/wine_lib.sh"
wine_setup

command -v lame >/dev/null || skip "lame is missing (scripts/deps.sh test installs it)"
# The green scissors never cross a ship that is not steered: the play
# survives to the music's end and the result offers sharing.
mkdir -p "$E2E_DIR/music"
make_mp3 "曲.mp3" --kind scissors --seconds 8
mv "$RUN/曲.mp3" "$E2E_DIR/music/"
start_game

wait_screen title 90 title
key Return
wait_screen menu 20 menu
key Return
dialog="$(wait_message_box 60)"
log "file dialog $dialog: $(xwininfo -id "$dialog" | sed -n 's/^xwininfo: Window id: //p')"
sleep 1  # drawn by then
shot file-dialog "$dialog" || fail "cannot take a screenshot of the file dialog"
type_into_dialog "$dialog" "$(winpath "$E2E_DIR/music")\\曲.mp3"
wait_window_gone "$dialog" 20
wait_screen difficulty 60 difficulty 0

# Beside the game, named after the MP3; the samples are those of LAME's own
# decoder on the same file.
wait_file "$RUN/曲.wav" 10 || fail "no temporary 曲.wav beside the game: $(ls "$RUN")"
[ ! -e "$E2E_DIR/music/曲.wav" ] || fail "the temporary WAV file was made next to the MP3"
lame --quiet --decode "$E2E_DIR/music/曲.mp3" "$E2E_DIR/reference.wav" || fail "lame --decode failed"
python3 "$WIN_HERE/same_samples.py" "$RUN/曲.wav" "$E2E_DIR/reference.wav" ||
    fail "the converted WAV does not hold LAME's samples of the MP3"

move_cursor difficulty 1 Right
key Return 0.1
wait_screen play 60 play
[ -f "$RUN/曲.wav" ] || fail "the temporary WAV file is gone during the play"
wait_screen result 90 result share

key space
wait_file "$RUN/Twitter.html" 10 || fail "no Twitter.html after Space"
grep -q '【ソナベル】曲.mp3 Easy スコア:' "$RUN/Twitter.html" || fail "the share page lacks the status text: $(cat "$RUN/Twitter.html")"
wait_file_content() { local end=$(( $(now_ms) + $2 * 1000 )); until [ -s "$1" ]; do [ "$(now_ms)" -lt "$end" ] || return 1; sleep 0.2; done; }
wait_file_content "$E2E_DIR/xdg-open.log" 30 || fail "the share page was not handed to the system's opener"
log "the opener got: $(cat "$E2E_DIR/xdg-open.log")"
grep -q 'Twitter\.html' "$E2E_DIR/xdg-open.log" || fail "the opener got another file: $(cat "$E2E_DIR/xdg-open.log")"

wait_screen title-again 20 title
key Return
wait_screen menu-again 20 menu
move_cursor menu 2 Down
key Return
expect_exit 0 60
[ ! -e "$RUN/曲.wav" ] || fail "the temporary 曲.wav is still there after \"End\""
audio_not_silent || fail "the music was not heard: the disk audio holds only silence"
