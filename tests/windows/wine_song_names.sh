#!/usr/bin/env bash
# Song names in every script in the Windows game: its zip keeps only its
# Japanese faces, and the text of other scripts falls back to the faces
# Windows ships for them. Stand-ins for those faces, made from Debian's Noto
# faces under the Windows names (make_script_stand_ins.py), are put in the
# fonts folder of a copy of the prefix and entered in its list of installed
# fonts. Each name is chosen in Windows' own file dialog and played to the
# result screen; the text layer lists every text it rasterises with the
# characters no face had (SONABEL_TEXT_LOG), and each name is drawn on its
# intro and its result with none missing.
source "$(dirname "$0")/wine_lib.sh"
wine_setup

cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
noto=/usr/share/fonts/truetype/noto
[ -f "$cjk" ] && [ -f "$noto/NotoColorEmoji.ttf" ] && [ -f "$noto/NotoSansThai-Regular.ttf" ] ||
    skip "the Noto faces are missing (scripts/deps.sh test installs them)"
# A prefix of the run's own: the shared one stays as wine_prefix.sh made it.
cp -a "$WINEPREFIX" "$E2E_DIR/prefix" || fail "cannot copy the prefix $WINEPREFIX"
export WINEPREFIX="$E2E_DIR/prefix"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
entries="$(python3 "$WIN_HERE/make_script_stand_ins.py" "$fonts" "$noto" "$cjk")" ||
    fail "cannot make the stand-in faces"
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
while IFS='|' read -r file entry; do
    timeout 60 wine reg add "$key" /v "$entry" /t REG_SZ /d "$file" /f >/dev/null 2>&1 ||
        fail "cannot enter $file in the installed fonts' list"
    log "installed: \"$entry\" = $file"
done <<<"$entries"

# Korean, simplified Chinese, Thai, Arabic, Cyrillic, accented Latin, emoji,
# Japanese: one a line.
mapfile -t NAMES < "$E2E_HERE/song_names.txt"
mkdir -p "$E2E_DIR/music"
make_song "song.wav" --kind scissors --seconds 3
for name in "${NAMES[@]}"; do cp "$RUN/song.wav" "$E2E_DIR/music/$name" || fail "cannot copy the song to $name"; done
rm -f "$RUN/song.wav"
texts="$E2E_DIR/texts.log"
: > "$texts"
export SONABEL_TEXT_LOG="$(winpath "$texts")"
start_game

i=0
for name in "${NAMES[@]}"; do
    i=$((i + 1))
    wait_screen "title-$i" 90 title
    title_to_menu "menu-$i"
    key Return
    dialog="$(wait_wine_window 60)" || fail "no file dialog"
    type_into_dialog "$dialog" "$(winpath "$E2E_DIR/music")\\$name"
    wait_window_gone "$dialog" 20
    wait_screen "difficulty-$i" 60 difficulty 0
    key Return 0.1
    step_screen "name-$i-intro" 90 intro
    resume_game
    wait_screen "name-$i-result" 90 result noshare
    expect_name_drawn_whole "$texts" "$name"
    key Return
done
wait_screen title-at-the-end 20 title
expect_no_text_missing "$texts"
key Escape
expect_exit 0 60
