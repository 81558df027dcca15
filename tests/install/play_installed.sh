#!/bin/bash
# The installed game, played from its menu entry's command by a player who
# can't write the install: title -> "Music Select" -> an MP3 chosen in the
# (stand-in) dialog -> "Movie" -> analysis -> play, then Escape back to the
# title and Escape to end. The converted WAV goes to the player's own folder,
# the install stays as it was, and the game ends with status 0.
#
#   play_installed.sh <cmake> <build folder>
set -euo pipefail
source "$(dirname "$0")/common.sh"

# The screenshots stay in the build folder for a look afterwards.
shots="$build_dir/Testing/install"
mkdir -p "$shots" 2>/dev/null && [ -w "$shots" ] || shots="$scratch/shots"
mkdir -p "$shots"
rm -f "$shots"/*.png

for tool in Xvfb xdotool import convert compare setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

install_game
[ -x "$prefix/bin/sonabel" ] || fail "no launcher"
[ -x "$prefix/lib/sonabel/sonabel" ] || fail "no game"
for f in Resorce/TOP.png Resorce/BGI.png Resorce/Bullet.png Resorce/Bullet2.png Resorce/Bullet_RED.png \
    Resorce/Bullet_BLUE.png Resorce/Bullet_GREEN.png Resorce/Bullet_VIOLET.png \
    ピチューン効果音.wav songs/demo_song.wav songs/demo_song.mp3; do
    [ -s "$prefix/share/sonabel/$f" ] || fail "installed data lacks $f"
done
desktop="$prefix/share/applications/sonabel.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=ソナベル' 'Exec=sonabel' 'Icon=sonabel' 'Categories=Game;ArcadeGame;'; do
    grep -qxF -- "$line" "$desktop" || fail "sonabel.desktop lacks '$line'"
done
# The software centres' listing beside it, accepted by AppStream's validator
# (when it is here; the Debian package's test always has it).
metainfo="$prefix/share/metainfo/org.example.sonabel.metainfo.xml"
[ -s "$metainfo" ] || fail "no metainfo installed"
[ -s "$prefix/share/doc/sonabel/screenshots/play.png" ] || fail "no screenshot installed"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli does not accept the installed metainfo"
fi
icon="$prefix/share/icons/hicolor/256x256/apps/sonabel.png"
[ "$(identify -format '%m %w %h' "$icon")" = "PNG 256 256" ] || fail "the icon is not a 256 x 256 PNG"

home="$scratch/home of player"
make_player "$home"
user_dir="$home/.local/share/sonabel"
before=$(snapshot "$prefix")

# The player's song, in a folder of its own; the stand-in dialog answers it
# and notes how it was asked and from which folder.
music="$scratch/music folder"
mkdir -p "$music"
cp "$prefix/share/sonabel/songs/demo_song.mp3" "$music/my song.mp3"
fake_bin="$scratch/fake bin"
mkdir -p "$fake_bin"
cat >"$fake_bin/zenity" <<EOF
#!/bin/bash
{ pwd; printf '%s\n' "\$@"; } >"$scratch/dialog/asked"
printf '%s\n' "$music/my song.mp3"
EOF
chmod 755 "$fake_bin/zenity"
mkdir -p "$scratch/dialog"
chmod 777 "$scratch/dialog"

# A display of our own.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
cleanup_hooks+=('kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null')
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$scratch/display")"

# The player starts "sonabel" from their menu: found on PATH, started in some
# other folder.
cd "$scratch"
setsid "${run_as[@]}" env -i HOME="$home" PATH="$fake_bin:$prefix/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" \
    LANG=C.UTF-8 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 sonabel >"$scratch/game.log" 2>&1 &
game_pid=$!
cleanup_hooks+=('kill -KILL -- -$game_pid 2>/dev/null; wait $game_pid 2>/dev/null; cat "$scratch/game.log" >&2')

alive() { kill -0 "$game_pid" 2>/dev/null; }
press() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}
shoot() { timeout 20 import -window root "$shots/$1.png"; }
mean() { convert "$shots/$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
# Root mean square difference of two shots, 0..1.
difference() { compare -metric RMSE "$shots/$1.png" "$shots/$2.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

window=""
for _ in $(seq 300); do
    alive || fail "the game ended at start"
    window=$(xdotool search --class '^sonabel$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no game window"
xdotool mousemove 320 240
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true

# Waits up to $1 seconds for a command to succeed; false when the game ended
# or the time ran out.
wait_for() { # seconds command...
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        alive || return 1
        sleep 0.1
    done
    return 1
}
ended() { ! alive; }
asked() { [ -s "$scratch/dialog/asked" ]; }
converted() {
    wav=$(find "$user_dir" -maxdepth 1 -type f -name 'my song*.wav' -print -quit)
    [ -n "$wav" ]
}

# Title and menu: Return on the title, Return on "Music Select". A press
# that a busy machine let slip by is repeated (one Return more only moves
# on one screen).
title_shown() {
    shoot title
    above "$(mean title)" 0.05
}
wait_for 30 title_shown || fail "the title screen is black"
for _ in $(seq 8); do
    asked && break
    press Return
    wait_for 3 asked && break
done

# The dialog, asked from the player's folder for an MP3.
asked || fail "the game did not ask for a music file"
[ "$(head -n1 "$scratch/dialog/asked")" = "$user_dir" ] || fail "the game does not run in the player's folder"
grep -qx -- '--file-selection' "$scratch/dialog/asked" || fail "the dialog was not asked for a file"

# The difficulty screen fades in; "Movie" is under the cursor. The analysis
# then converts the MP3 into the player's folder.
wav=""
sleep 1
for _ in $(seq 4); do
    press Return
    wait_for 15 converted && break
done
[ -n "$wav" ] || fail "no converted WAV in the player's folder"
[ "$(stat -c %u "$wav")" = "$player_uid" ] || fail "the WAV does not belong to the player"

# The play: the field, not the title screen or the black progress screen,
# and moving.
playing=0
for i in $(seq 60); do
    alive || fail "the game ended before the play"
    shoot "play-$i"
    if above "$(mean "play-$i")" 0.02 && above "$(difference "play-$i" title)" 0.1; then
        sleep 0.5
        shoot "play-$i-later"
        if above "$(difference "play-$i" "play-$i-later")" 0.001; then
            cp "$shots/play-$i.png" "$shots/play.png"
            playing=1
            break
        fi
    fi
    sleep 1
done
[ $playing -eq 1 ] || fail "the play did not start"
[ "$(snapshot "$prefix")" = "$before" ] || fail "the install was changed during the play"

# Escape ends the play and the title screen comes back: the title picture
# with nothing where the menu writes "Retry" and "End".
menu_rows() { convert "$shots/$1.png" -crop 160x60+240+405 +repage -colorspace Gray -format '%[fx:maxima]' info:; }
at_title() {
    shoot back-at-title
    ! above "$(difference back-at-title title)" 0.1 && ! above "$(menu_rows back-at-title)" 0.2
}
went_to_menu() { above "$(menu_rows back-at-title)" 0.2; }
for _ in $(seq 4); do
    press Escape
    wait_for 5 at_title && break
    went_to_menu && fail "after the play the game went on to the menu, not back to the title screen"
done
# Still the title a moment later (the menu fades in from black).
sleep 1
if ! at_title; then
    went_to_menu && fail "after the play the game went on to the menu, not back to the title screen"
    fail "the game did not go back to the title screen after the play"
fi

# Escape on the title ends the game.
status=""
for _ in $(seq 6); do
    press Escape
    if wait_for 5 ended; then
        set +e
        wait "$game_pid"
        status=$?
        set -e
        break
    fi
done
[ -n "$status" ] || fail "the game did not end on Escape"
[ "$status" -eq 0 ] || fail "the game ended with status $status"

# The install is as it was; the player's folder holds the links to the data
# and no longer the converted WAV.
[ "$(snapshot "$prefix")" = "$before" ] || fail "the install was changed"
[ "$(readlink "$user_dir/Resorce/TOP.png")" = "$prefix/share/sonabel/Resorce/TOP.png" ] ||
    fail "the player's folder does not link the title picture"
[ -L "$user_dir/ピチューン効果音.wav" ] || fail "the player's folder does not link the hit sound"
[ ! -e "$wav" ] || fail "the converted WAV was left behind"
echo "played the installed game as uid $player_uid; shots in $shots"
