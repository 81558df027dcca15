#!/usr/bin/env bash
# Song names in every script, drawn by the game on the song's intro and on
# the result screen: Korean, simplified Chinese, Thai, Arabic with ".wav"
# (read from the right), Cyrillic, accented Latin, emoji and Japanese. The
# text layer lists every text it rasterises with the characters no face had
# (SONABEL_TEXT_LOG); each name is drawn at least twice, with none missing.
# One short song, played once under each name, to its end on "Easy".
source "$(dirname "$0")/lib.sh"
e2e_setup

NAMES=(
    "아이유 - 좋은 날.wav" "周杰伦 - 晴天.wav" "ปาล์มมี่ - ไม่เป็นไร.wav" "ضوء القمر.wav"
    "Ёлка — Прованс.wav" "Sigur Rós – Hoppípolla.wav" "🔥 Fire 🎵.wav" "宇多田ヒカル - 花束を君に.wav"
)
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
    drawn="$(grep -cF " $name" "$SONABEL_TEXT_LOG")"
    [ "$drawn" -ge 2 ] || fail "\"$name\" was rasterised $drawn times, not on both the intro and the result"
    missing="$(grep -F " $name" "$SONABEL_TEXT_LOG" | awk '{ s += $1 } END { print s + 0 }')"
    log "\"$name\": drawn $drawn times, $missing characters missing"
    [ "$missing" = 0 ] || fail "\"$name\" came out with $missing characters missing"
    key Return
done
wait_screen title-at-the-end 10 title
bad="$(awk '$1 != 0' "$SONABEL_TEXT_LOG")"
[ -z "$bad" ] || fail "texts with characters missing: $bad"
key Escape
expect_exit 0 20
