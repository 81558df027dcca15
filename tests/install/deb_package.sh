#!/usr/bin/env bash
# The Debian package from a player's side: scripts/deb.sh builds it, lintian
# finds no error in it, apt installs it, and an ordinary user starts the
# menu entry's command from the PATH on a display of their own. They play an
# MP3 from their home on "Movie" (heard, its temporary WAV in their own game
# folder), then a WAV on "Normal" to the result screen and its share page
# (in that folder too), and quit. Nothing is written under /usr; removing the
# package leaves none of its files behind.
#
# Installs and removes a package on this machine: needs root (CI runs as
# root); skipped otherwise. It never changes a package it did not install: a
# sonabel package that the machine has already (in any state), or an install
# that would upgrade or remove another package, stops it before anything is
# changed, with the reason. What it installs (the package and the packages
# apt brings for it) it removes and purges again, as well as a user it made:
# a run leaves the machine's packages as it found them, and checks so.
#
#   deb_package.sh <build folder>
source "$(dirname "$0")/../e2e/lib.sh"
E2E_NAME=deb_package
build_dir="$(cd "$1" && pwd)"
deb_name=sonabel_1.3-1_amd64.deb
installed_by_us=""

[ "$(id -u)" -eq 0 ] || skip "needs root: the test installs and removes the package"
for tool in apt-get dpkg-deb lintian appstreamcli setpriv lame Xvfb xdotool xwininfo import convert python3; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh test installs it)"
done

is_installed() { dpkg-query -W -f='${Status}' sonabel 2>/dev/null | grep -q 'install ok installed'; }
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y -q "$@" </dev/null; }
# Every package on the machine (installed, or its configuration kept), with
# its state and version: "name:arch state version".
package_states() {
    dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev} ${Version}\n' | sed 's/  */ /g' |
        awk 'substr($2, 2, 1) != "n"' | LC_ALL=C sort
}

# A sonabel package this run did not put there: its state, or nothing.
state="$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}' sonabel 2>/dev/null)"
case "$state" in
"" | "un "*) ;;
*) skip "a sonabel package is on this machine already ($state): this test installs and removes a package of that name and leaves the one it did not install alone; remove it (apt-get purge sonabel) to run the test" ;;
esac

new_packages=()      # what apt installs beside the package (none were there)
made_user=""         # a player this run added to the machine
# On any exit: what this run installed is removed again, then the user it
# made, the game, the display and the scratch folder go.
undo_installs() {
    if [ -n "$installed_by_us" ]; then
        dpkg-query -W sonabel >/dev/null 2>&1 &&
            { apt_get purge sonabel >"$E2E_DIR/purge.log" 2>&1 || cat "$E2E_DIR/purge.log"; }
        if [ ${#new_packages[@]} -gt 0 ]; then
            log "purging what apt installed for the package: ${new_packages[*]}"
            apt_get purge "${new_packages[@]}" >"$E2E_DIR/purge-new.log" 2>&1 || cat "$E2E_DIR/purge-new.log"
        fi
        installed_by_us=""
    fi
    if [ -n "$made_user" ]; then
        userdel "$made_user" 2>/dev/null || log "could not remove the user $made_user that this run made"
        made_user=""
    fi
}
deb_cleanup() {
    local status=$?
    undo_installs
    (exit $status)
    e2e_cleanup
}
trap deb_cleanup EXIT
trap 'exit 130' INT TERM
E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/sonabel-deb.XXXXXX")"
chmod 755 "$E2E_DIR"
if [ -n "${E2E_ARTIFACTS:-}" ]; then
    E2E_KEEP="$E2E_ARTIFACTS/$E2E_NAME"
    rm -rf "$E2E_KEEP"
    mkdir -p "$E2E_KEEP"
fi

# ---- the package, built from a Release build of its own
work="$build_dir/deb"
log "building the package (a Release build in $work/build)"
bash "$E2E_SOURCE/scripts/deb.sh" "$work/build" "$work/dist" >"$E2E_DIR/deb.log" 2>&1 ||
    { tail -n 40 "$E2E_DIR/deb.log"; fail "scripts/deb.sh failed"; }
deb="$work/dist/$deb_name"
[ -f "$deb" ] || fail "scripts/deb.sh made no $deb_name"
log "package: $(du -k "$deb" | cut -f1) KiB"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package) $(field Version) $(field Architecture) $(field Section)" = "sonabel 1.3-1 amd64 games" ] ||
    fail "wrong control fields: $(dpkg-deb -f "$deb" Package Version Architecture Section | tr '\n' ' ')"
depends="$(field Depends)"
log "Depends: $depends"
# The libraries found in the binary and what the game starts or reads.
for wanted in 'libsdl2-2.0-0 ' 'libsdl2-mixer-2.0-0 ' 'libmp3lame0 ' 'libfontconfig1 ' \
    'fonts-ipaexfont-gothic | fonts-japanese-gothic' 'zenity | kdialog' 'xdg-utils'; do
    [[ "$depends" == *"$wanted"* ]] || fail "Depends lacks '$wanted'"
done
metainfo=/usr/share/metainfo/org.example.sonabel.metainfo.xml
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$E2E_DIR/contents"
for path in /usr/games/sonabel /usr/lib/games/sonabel/sonabel /usr/share/games/sonabel/Resorce/TOP.png \
    /usr/share/games/sonabel/ピチューン効果音.wav /usr/share/games/sonabel/songs/demo_song.mp3 \
    /usr/share/applications/sonabel.desktop /usr/share/icons/hicolor/256x256/apps/sonabel.png \
    /usr/share/man/man6/sonabel.6.gz /usr/share/doc/sonabel/copyright /usr/share/doc/sonabel/changelog.Debian.gz \
    "$metainfo" /usr/share/doc/sonabel/screenshots/play.png; do
    grep -qxF -- "$path" "$E2E_DIR/contents" || fail "the package lacks $path"
done

# ---- the software centres' listing: AppStream's validator accepts the
# metainfo and the tree it lives in (the .desktop it launches, the icon),
# without the network; the menu entry is filed under the games; each
# screenshot it names is in the package, a picture of the game's size.
dpkg-deb -x "$deb" "$E2E_DIR/root" || fail "cannot unpack the package"
appstreamcli validate --no-net --pedantic --explain "$E2E_DIR/root$metainfo" >"$E2E_DIR/metainfo.log" 2>&1 ||
    { cat "$E2E_DIR/metainfo.log"; fail "appstreamcli does not accept the metainfo"; }
appstreamcli validate-tree --no-net "$E2E_DIR/root" >"$E2E_DIR/metainfo-tree.log" 2>&1 ||
    { cat "$E2E_DIR/metainfo-tree.log"; fail "appstreamcli does not accept the package's tree"; }
log "metainfo: $(tail -n 1 "$E2E_DIR/metainfo.log")"
[ "$(sed -n 's/^Categories=//p' "$E2E_DIR/root/usr/share/applications/sonabel.desktop")" = "Game;ArcadeGame;" ] ||
    fail "the menu entry is not filed under Game;ArcadeGame;"
python3 - "$E2E_DIR/root" "$metainfo" <<'PY' || fail "the metainfo does not say what the game is"
import os, struct, sys
import xml.etree.ElementTree as ET
root, path = sys.argv[1], sys.argv[2]
c = ET.parse(root + path).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
def texts(tag):
    return {e.get(lang, "en"): (e.text or "").strip() for e in c.findall(tag)}
for tag in ("name", "summary"):
    t = texts(tag)
    if not (t.get("en") and t.get("ja")):
        sys.exit(f"{tag}: not in English and Japanese: {t}")
if texts("name")["ja"] != "ソナベル":
    sys.exit("the Japanese name is not the game's")
if c.findtext("launchable[@type='desktop-id']") != "sonabel.desktop":
    sys.exit("it launches no sonabel.desktop")
if c.find("content_rating[@type='oars-1.1']") is None or c.findtext("project_license") != "MIT":
    sys.exit("no OARS rating or no licence")
if os.path.basename(path) != c.findtext("id") + ".metainfo.xml":
    sys.exit("the file is not named after its id")
shots = [e.text.strip() for e in c.iter("image")]
if not shots:
    sys.exit("no screenshot")
for url in shots:
    local = os.path.join(root, "usr/share/doc/sonabel/screenshots", os.path.basename(url))
    data = open(local, "rb").read(24) if os.path.exists(local) else b""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", data[16:24]) != (640, 480):
        sys.exit(f"{url}: no 640 x 480 PNG of that name in the package")
print("the metainfo names", len(shots), "screenshots, each in the package")
PY

# ---- lintian: no errors (its warnings are shown in the log)
lintian --fail-on error --display-info "$deb" >"$E2E_DIR/lintian.log" 2>&1
lintian_status=$?
sed 's/^/    lintian: /' "$E2E_DIR/lintian.log"
[ $lintian_status -eq 0 ] || fail "lintian reports errors (status $lintian_status)"
grep -q '^E:' "$E2E_DIR/lintian.log" && fail "lintian reports errors"

# ---- installed by apt, with what it depends on. apt's plan first: it may
# only add packages, never upgrade or remove one that is there.
state="$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}' sonabel 2>/dev/null)"
case "$state" in
"" | "un "*) ;;
*) skip "a sonabel package came onto this machine while the test built its own ($state); it is left alone" ;;
esac
package_states >"$E2E_DIR/packages-before"
(cd "$work" && apt-get -s -q install "./dist/$deb_name" </dev/null) >"$E2E_DIR/plan.log" 2>&1 ||
    { tail -n 30 "$E2E_DIR/plan.log"; fail "apt-get cannot plan the install of ./dist/$deb_name"; }
changes="$(grep -E '^(Remv|Purg) |^Inst [^ ]+ \[' "$E2E_DIR/plan.log")"
[ -z "$changes" ] || skip "installing the package would change packages that this test did not install: $(tr '\n' ';' <<<"$changes")"
mapfile -t new_packages < <(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$E2E_DIR/plan.log" | grep -vx sonabel)
log "apt installs sonabel${new_packages[*]:+ and ${new_packages[*]}}"
installed_by_us=1
(cd "$work" && apt_get install --no-upgrade "./dist/$deb_name") >"$E2E_DIR/install.log" 2>&1 ||
    { tail -n 30 "$E2E_DIR/install.log"; fail "apt-get install ./dist/$deb_name failed"; }
is_installed || fail "apt-get reported success but sonabel is not installed"
dpkg -L sonabel >"$E2E_DIR/listed"
while IFS= read -r path; do
    [ -e "$path" ] || fail "$path of the package is not on the disk"
done <"$E2E_DIR/listed"
dpkg --verify sonabel || fail "the installed files differ from the package"
desktop=/usr/share/applications/sonabel.desktop
command_line="$(sed -n 's/^Exec=//p' "$desktop")"
[ -n "$command_line" ] || fail "the menu entry has no Exec line"

# ---- the player: an ordinary user with a home of their own
player=nobody
if ! id -u "$player" >/dev/null 2>&1; then
    player=sonabel-test
    if ! id -u "$player" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$player" || fail "no unprivileged user to play with"
        made_user="$player"
    fi
fi
player_uid="$(id -u "$player")"
player_gid="$(id -g "$player")"
[ "$player_uid" -ne 0 ] || fail "the player would be root"
home="$E2E_DIR/home of player"
music="$home/Music"
user_dir="$home/.local/share/sonabel"
RUN="$user_dir"
mkdir -p "$music" "$E2E_DIR/bin"
# Both plays run to the end of their music; twenty-five seconds keep each on
# the screen through many looks of a busy machine.
python3 "$E2E_HERE/make_song.py" "$E2E_DIR/tune.wav" --kind tune --seconds 25 || fail "cannot make the tune"
lame --quiet -b 128 "$E2E_DIR/tune.wav" "$music/tune song.mp3" || fail "lame could not encode the tune"
python3 "$E2E_HERE/make_song.py" "$music/short song.wav" --kind scissors --seconds 25 || fail "cannot make the WAV song"
# The stand-ins for the file dialog and the opener, where the player can
# run them (the source tree may be closed to other users).
cp "$E2E_HERE/bin/zenity" "$E2E_HERE/bin/xdg-open" "$E2E_DIR/bin/"
: >"$E2E_DIR/zenity.log"
: >"$E2E_DIR/xdg-open.log"
: >"$E2E_DIR/answer"
: >"$E2E_DIR/audio.raw"
chown -R "$player_uid:$player_gid" "$home" "$E2E_DIR/zenity.log" "$E2E_DIR/xdg-open.log" "$E2E_DIR/audio.raw"
chmod -R a+rX "$E2E_DIR/bin" "$E2E_DIR/answer"
as_player() { setpriv --reuid="$player_uid" --regid="$player_gid" --clear-groups -- "$@"; }
for dir in /usr/games /usr/lib/games/sonabel /usr/share/games/sonabel; do
    as_player touch "$dir/probe" 2>/dev/null && { rm -f "$dir/probe"; fail "the player can write $dir"; }
done
e2e_display
player_env=(env -i HOME="$home" LANG=C.UTF-8 DISPLAY="$DISPLAY" E2E_DIR="$E2E_DIR"
    PATH="$E2E_DIR/bin:/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/audio.raw")
found="$(as_player "${player_env[@]}" sh -c "command -v '$command_line'")"
[ "$found" = /usr/games/sonabel ] || fail "the menu entry's command '$command_line' is '$found' on the player's PATH"

# ---- the play
touch "$E2E_DIR/marker"
log "the player ($player, uid $player_uid) starts '$command_line' on $DISPLAY"
(cd "$home" && exec setpriv --reuid="$player_uid" --regid="$player_gid" --clear-groups -- \
    "${player_env[@]}" "$command_line" >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" </dev/null) &
E2E_GAME_PID=$!
wait_game_window
export SONABEL_RUN_DIR=/usr/lib/games/sonabel

# Nothing the game writes may land under /usr.
nothing_under_usr() {
    local written
    written="$(find /usr -xdev -newer "$E2E_DIR/marker" \( -name '*.wav' -o -name 'Twitter.html' \) -print)"
    [ -z "$written" ] || fail "the game wrote under /usr: $written"
}

# An MP3 from the player's home, on "Movie": converted into their own game
# folder, and heard.
answer_dialog "$music/tune song.mp3"
title_to_difficulty
grep -q -- "--file-selection" "$E2E_DIR/zenity.log" || fail "the dialog was not asked for a file"
[ "$(readlink "$user_dir/Resorce/TOP.png")" = /usr/share/games/sonabel/Resorce/TOP.png ] ||
    fail "the player's folder does not link the installed title picture"
key Return 0.1
wait_screen play 60 play
temporary="$user_dir/tune song.wav"
[ -f "$temporary" ] || fail "no temporary tune song.wav in the player's game folder during the play"
[ "$(stat -c %u "$temporary")" = "$player_uid" ] || fail "the temporary WAV does not belong to the player"
head -c 4 "$temporary" | grep -q RIFF || fail "the temporary file is no RIFF file"
[ ! -e "$music/tune song.wav" ] || fail "the temporary WAV was made next to the MP3"
nothing_under_usr
wait_screen result 90 result noshare
audio_not_silent || fail "the MP3 was not heard: the disk audio holds only silence"
key Return
wait_screen title-again 10 title

# A WAV from the home on "Normal", to the share page. Choosing new music
# removes the MP3's temporary WAV.
answer_dialog "$music/short song.wav"
title_to_difficulty
wait_file "$temporary" 5 gone || fail "the temporary WAV stays after new music was chosen"
move_cursor difficulty 2 Right
wait_screen difficulty-normal 5 difficulty 2
key Return 0.1
wait_screen play-wav 60 play
wait_screen result-wav 90 result share
key space
wait_file "$user_dir/Twitter.html" 5 || fail "no Twitter.html in the player's game folder after Space"
[ "$(stat -c %u "$user_dir/Twitter.html")" = "$player_uid" ] || fail "Twitter.html does not belong to the player"
grep -q '【ソナベル】short song.wav Normal' "$user_dir/Twitter.html" || fail "the share page lacks the status text"
[ "$(cat "$E2E_DIR/xdg-open.log")" = "Twitter.html" ] || fail "the opener got: $(cat "$E2E_DIR/xdg-open.log")"
wait_screen title-last 10 title
key Escape
expect_exit 0 20
nothing_under_usr
dpkg --verify sonabel || fail "the installed files changed during the play"
left="$(find "$user_dir" -maxdepth 1 -type f -name '*.wav')"
[ -z "$left" ] || fail "a temporary WAV is left in the player's folder: $left"

# ---- removed: none of the package's files stays. Folders may stay when
# another package owns them or something else lives in them.
apt_get remove sonabel >"$E2E_DIR/remove.log" 2>&1 || { tail -n 30 "$E2E_DIR/remove.log"; fail "apt-get remove sonabel failed"; }
is_installed && fail "sonabel is still installed after apt-get remove"
installed_by_us=""
left=0
while IFS= read -r path; do
    if [ -L "$path" ] || [ -f "$path" ]; then
        log "left behind: $path"
        left=1
    elif [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
        log "left behind, empty and no other package's: $path"
        left=1
    fi
done <"$E2E_DIR/listed"
[ $left -eq 0 ] || fail "apt-get remove left files of the package behind"
[ ! -e /usr/lib/games/sonabel ] && [ ! -e /usr/share/games/sonabel ] && [ ! -e /usr/share/doc/sonabel ] ||
    fail "a folder of the package stays after its removal"
log "installed, played as $player and removed; $(wc -l <"$E2E_DIR/listed") paths listed by dpkg -L"

# ---- the machine as it was: purged, what apt brought gone, every package
# that was there before still there in the same state and version.
installed_by_us=1
undo_installs
package_states >"$E2E_DIR/packages-after"
lost="$(LC_ALL=C comm -23 "$E2E_DIR/packages-before" "$E2E_DIR/packages-after")"
[ -z "$lost" ] || fail "packages that were there before are changed or gone: $lost"
left="$(dpkg-query -W -f='${db:Status-Abbrev}' sonabel 2>/dev/null)"
[ -z "$left" ] || [[ "$left" == "un "* ]] || fail "sonabel is still known to dpkg after the purge ($left)"
for package in "${new_packages[@]}"; do
    left="$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)"
    [ -z "$left" ] || [[ "$left" == "un "* ]] || fail "$package, installed for the package, is still there ($left)"
done
log "the machine's packages are as the run found them"
