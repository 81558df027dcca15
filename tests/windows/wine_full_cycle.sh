#!/usr/bin/env bash
# The Windows game from its zip, under Wine, through two songs chosen in
# Windows' own file dialog by typing their paths, as a player would:
#
# 1. an MP3 with a Japanese name, on "Movie": converted into a temporary WAV
#    beside the game whose samples are LAME's own decoding of it, analysed,
#    played with the music heard, the result (no sharing on "Movie");
# 2. a WAV on "Normal", played unhit to the end: the result offers sharing,
#    Space writes "Twitter.html" and hands it to the system's opener; the
#    temporary WAV of the MP3 is gone once new music is chosen;
#
# then "End": exit status 0.
source "$(dirname "$0")/wine_lib.sh"
wine_setup

command -v lame >/dev/null || skip "lame is missing (scripts/deps.sh test installs it)"
mkdir -p "$E2E_DIR/music"
# Both plays run to the end of their music; twenty-five seconds keep each on
# the screen through many looks of a busy machine.
make_mp3 "曲.mp3" --kind tune --seconds 25
mv "$RUN/曲.mp3" "$E2E_DIR/music/"
# The green scissors never cross a ship that is not steered.
make_song "scissors.wav" --kind scissors --seconds 25
mv "$RUN/scissors.wav" "$E2E_DIR/music/"
start_game

# Title and menu to the file dialog; the path typed into it.
choose_song() {
    local path="$1" dialog
    wait_screen "title-$2" 90 title
    title_to_menu "menu-$2"
    key Return
    dialog="$(wait_wine_window 60)" || fail "no file dialog"
    log "file dialog $dialog: $(window_title "$dialog")"
    shot_drawn_window "$dialog" "file-dialog-$2" 30
    type_into_dialog "$dialog" "$path"
    wait_window_gone "$dialog" 20
    wait_screen "difficulty-$2" 60 difficulty 0
}

choose_song "$(winpath "$E2E_DIR/music")\\曲.mp3" mp3
key Return 0.1
wait_screen play-mp3 60 play
# Beside the game, named after the MP3; the samples are those of LAME's own
# decoder on the same file.
[ -f "$RUN/曲.wav" ] || fail "no temporary 曲.wav beside the game: $(ls "$RUN")"
[ ! -e "$E2E_DIR/music/曲.wav" ] || fail "the temporary WAV file was made next to the MP3"
lame --quiet --decode "$E2E_DIR/music/曲.mp3" "$E2E_DIR/reference.wav" || fail "lame --decode failed"
if ! python3 "$WIN_HERE/same_samples.py" "$RUN/曲.wav" "$E2E_DIR/reference.wav"; then
    [ -z "$E2E_KEEP" ] || cp "$RUN/曲.wav" "$E2E_DIR/reference.wav" "$E2E_DIR/music/曲.mp3" "$E2E_KEEP/"
    fail "the converted WAV does not hold LAME's samples of the MP3"
fi
wait_screen result-mp3 120 result noshare
key Return

choose_song "$(winpath "$E2E_DIR/music")\\scissors.wav" wav
[ ! -e "$RUN/曲.wav" ] || fail "the temporary 曲.wav is still there after new music was chosen"
move_cursor difficulty 2 Right
key Return 0.1
wait_screen play-wav 60 play
wait_screen result-wav 120 result share
key space
wait_file "$RUN/Twitter.html" 10 || fail "no Twitter.html after Space"
grep -q '【ソナベル】scissors.wav Normal スコア:5000 #ソナベル' "$RUN/Twitter.html" ||
    fail "the share page lacks the status text: $(cat "$RUN/Twitter.html")"
end=$(( $(now_ms) + 30000 ))
until [ -s "$E2E_DIR/xdg-open.log" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the share page was not handed to the system's opener"
    sleep 0.2
done
log "the opener got: $(cat "$E2E_DIR/xdg-open.log")"
[ "$(cat "$E2E_DIR/xdg-open.log")" = "file://$(readlink -f "$RUN")/Twitter.html" ] || fail "the opener got another file: $(cat "$E2E_DIR/xdg-open.log")"

wait_screen title-again 20 title
title_to_menu menu-again
move_cursor menu 2 Down
key Return
expect_exit 0 60
left="$(cd "$RUN" && ls -- *.wav)"
[ "$left" = "ピチューン効果音.wav" ] || fail "WAV files left beside the game: $left"
audio_not_silent || fail "the music was not heard: the disk audio holds only silence"
