#!/usr/bin/env bash
# The Windows game takes the installed faces it asks for before the IPAex
# fonts shipped beside it: stand-ins for "メイリオ" (meiryo.ttc) and
# "HGS教科書体" (HGRKK.TTC), made from Debian's IPAex fonts by
# make_stand_in_fonts.py, are put in the fonts folder of a copy of the
# prefix and entered in its list of installed fonts (the registry's Fonts
# key), each entry naming the collection's faces in another order than the
# file holds them, beside faces that have a name and no outlines. The game
# runs from the title through the menu to a play, whose song-title intro
# is written in "HGS教科書体".
#
# Seen through Wine's trace of the files a program opens: the game opens both
# collections (to read their faces' names, then to draw), never the shipped
# IPAex files, and no font fails to open, which a face taken at the list's
# place, or at a place fixed in the game, would.
source "$(dirname "$0")/wine_lib.sh"
wine_setup

# A prefix of the run's own: the shared one stays as wine_prefix.sh made it.
cp -a "$WINEPREFIX" "$E2E_DIR/prefix" || fail "cannot copy the prefix $WINEPREFIX"
export WINEPREFIX="$E2E_DIR/prefix"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
gothic=/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf
mincho=/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf
[ -f "$gothic" ] && [ -f "$mincho" ] || skip "the IPAex fonts are missing (scripts/deps.sh installs them)"
entries="$(python3 "$WIN_HERE/make_stand_in_fonts.py" "$fonts" "$gothic" "$mincho")" ||
    fail "cannot make the stand-in fonts"
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
while IFS='|' read -r file entry; do
    [ -f "$fonts/$file" ] || fail "no stand-in $file in the prefix's fonts folder"
    timeout 60 wine reg add "$key" /v "$entry" /t REG_SZ /d "$file" /f >/dev/null 2>&1 ||
        fail "cannot enter $file in the installed fonts' list"
    timeout 60 wine reg query "$key" /v "$entry" 2>/dev/null | grep -qF "$file" ||
        fail "the installed fonts' list lacks \"$entry\" = $file"
    log "installed: \"$entry\" = $file"
done <<<"$entries"

make_song "song.wav" --kind tune --seconds 40
# The files the game opens, in its standard error.
export WINEDEBUG=-all,trace+file
start_game

wait_screen title 90 title
key Return
wait_screen menu 20 menu
key Return
dialog="$(wait_wine_window 60)" || fail "no file dialog"
type_into_dialog "$dialog" "$(winpath "$RUN/song.wav")"
wait_window_gone "$dialog" 20
wait_screen difficulty 60 difficulty 0
key Return 0.1
wait_screen play 120 play

# count_opens NAME anywhere|shipped: how often the game has opened a file of
# that name (lower case: Windows ignores case), in any folder or in the fonts
# folder beside the game.
count_opens() {
    python3 - "$E2E_DIR/game.err" "$1" "$2" <<'EOF'
import re, sys
log, name, where = sys.argv[1], sys.argv[2].lower(), sys.argv[3]
count = 0
for line in open(log, encoding="utf-8", errors="replace"):
    m = re.search(r':trace:file:CreateFileW L"((?:[^"\\]|\\.)*)"', line)
    if not m:
        continue
    path = m.group(1).replace("\\\\", "\\").lower()
    folder, _, base = path.rpartition("\\")
    if base == name and (where == "anywhere" or folder.endswith("\\sonabel-1.3-win64\\fonts")):
        count += 1
print(count)
EOF
}
# The intro opens its face within the play's first frames; the play is
# 40 s long.
end=$(( $(now_ms) + 60000 ))
until [ "$(count_opens hgrkk.ttc anywhere)" -ge 2 ]; do
    game_running || fail "the game ended before it opened HGRKK.TTC twice"
    [ "$(now_ms)" -lt "$end" ] || fail "the game did not open the installed HGRKK.TTC for the intro (opened it $(count_opens hgrkk.ttc anywhere) times)"
    sleep 0.5
done
grep -q ':trace:file:CreateFileW' "$E2E_DIR/game.err" || fail "Wine traced no file the game opened"
meiryo=$(count_opens meiryo.ttc anywhere)
log "opened: meiryo.ttc $meiryo times, HGRKK.TTC $(count_opens hgrkk.ttc anywhere) times"
[ "$meiryo" -ge 2 ] || fail "the installed meiryo.ttc was not taken for \"メイリオ\" (opened $meiryo times)"
for shipped in ipaexg.ttf ipaexm.ttf; do
    n=$(count_opens "$shipped" shipped)
    [ "$n" = 0 ] || fail "the game opened the shipped $shipped ($n times) although the faces are installed"
done
if grep -a 'kit: cannot open font' "$E2E_DIR/game.err" | head -n 3 | grep -q .; then
    fail "a font did not open: $(grep -a 'kit: cannot open font' "$E2E_DIR/game.err" | head -n 3)"
fi
key Escape
