#!/usr/bin/env bash
# Song names in every script, drawn by the game on the song's intro and on
# the result screen: Korean, simplified Chinese, Thai, Arabic with ".wav"
# (read from the right), Cyrillic, accented Latin, emoji and Japanese. The
# text layer lists every text it rasterises with the characters no face had
# (SONABEL_TEXT_LOG); each name is drawn at least twice, with none missing.
# One short song, played once under each name, to its end on "Easy".
source "$(dirname "$0")/lib.sh"
e2e_setup

# Korean, simplified Chinese, Thai, Arabic, Cyrillic, accented Latin, emoji,
# Japanese: one a line.
mapfile -t NAMES < "$E2E_HERE/song_names.txt"
export SONABEL_TEXT_LOG="$E2E_DIR/texts.log"
make_song "song.wav" --kind scissors --seconds 3
for name in "${NAMES[@]}"; do cp "$RUN/song.wav" "$RUN/$name" || fail "cannot copy the song to $name"; done
start_game

i=0
for name in "${NAMES[@]}"; do
    i=$((i + 1))
    answer_dialog "$RUN/$name"
    title_to_difficulty
    key Return 0.1
    step_screen "name-$i-intro" 60 intro
    resume_game
    wait_screen "name-$i-result" 60 result noshare
    expect_name_drawn_whole "$SONABEL_TEXT_LOG" "$name"
    key Return
done
wait_screen title-at-the-end 10 title
expect_no_text_missing "$SONABEL_TEXT_LOG"
key Escape
expect_exit 0 20
