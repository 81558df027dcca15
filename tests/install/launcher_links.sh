#!/bin/bash
# The launcher's folder for the player: links to every data file made at the
# first start, the player's own files kept, links refreshed after an upgrade
# and after the install was moved, and the game started there with its
# arguments. The game is replaced by a stand-in that notes where and how it
# was started.
#
#   launcher_links.sh <cmake> <build folder>
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_game
data="$prefix/share/sonabel"
cat >"$prefix/lib/sonabel/sonabel" <<EOF
#!/bin/bash
{ pwd; printf '%s\n' "\$@"; } >"$scratch/started"
EOF

home="$scratch/home dir"
mkdir -p "$home"
user_dir="$home/.local/share/sonabel"

start() { # launcher [env assignments...]
    local launcher=$1
    shift
    rm -f "$scratch/started"
    (cd / && env -i HOME="$home" PATH=/usr/bin:/bin "$@" "$launcher" "one arg" two) ||
        fail "the launcher failed"
    [ -s "$scratch/started" ] || fail "the game was not started"
}
started_in() { [ "$(head -n1 "$scratch/started")" = "$1" ] || fail "the game was started in $(head -n1 "$scratch/started"), not $1"; }
links_all() { # user folder, data folder
    local rel
    while IFS= read -r -d '' rel; do
        [ -L "$1/$rel" ] && [ "$(readlink "$1/$rel")" = "$2/$rel" ] || fail "$1/$rel does not link $2/$rel"
    done < <(cd "$2" && find . -type f -printf '%P\0')
}

# First start: the folder is made; folders are real, every file a link.
start "$prefix/bin/sonabel"
started_in "$user_dir"
[ "$(sed -n 2,3p "$scratch/started")" = $'one arg\ntwo' ] || fail "the arguments were not passed on"
links_all "$user_dir" "$data"
[ -d "$user_dir/Resorce" ] && [ ! -L "$user_dir/Resorce" ] || fail "Resorce is not a folder of the player's"

# The player's own files: a picture of their own in place of ours, their
# songs, the share page, their own link to a song elsewhere and a broken link
# of theirs. None is touched.
rm "$user_dir/Resorce/TOP.png"
echo "my own title" >"$user_dir/Resorce/TOP.png"
echo "song" >"$user_dir/songs/my song.mp3"
echo "<html>" >"$user_dir/Twitter.html"
echo "elsewhere" >"$scratch/other song.mp3"
ln -sfn "$scratch/other song.mp3" "$user_dir/songs/demo_song.mp3"
ln -s /nonexistent/old.mp3 "$user_dir/old.mp3"
own=$(snapshot "$user_dir" | grep -e 'TOP.png|' -e 'my song' -e Twitter -e 'demo_song.mp3|' -e 'old.mp3')
start "$prefix/bin/sonabel"
[ "$(snapshot "$user_dir" | grep -e 'TOP.png|' -e 'my song' -e Twitter -e 'demo_song.mp3|' -e 'old.mp3')" = "$own" ] ||
    fail "the player's own files were changed"
[ "$(readlink "$user_dir/Resorce/BGI.png")" = "$data/Resorce/BGI.png" ] || fail "a link was lost"

# An upgrade brings a new file and drops one.
rm "$user_dir/Resorce/TOP.png" "$user_dir/songs/demo_song.mp3"
echo "new" >"$data/songs/new song.mp3"
rm "$data/songs/demo_song.wav"
start "$prefix/bin/sonabel"
links_all "$user_dir" "$data"
[ ! -e "$user_dir/songs/demo_song.wav" ] && [ ! -L "$user_dir/songs/demo_song.wav" ] ||
    fail "the link to a file the install no longer has was kept"
[ -f "$user_dir/songs/my song.mp3" ] && [ -f "$user_dir/Twitter.html" ] || fail "the player's files were lost"

# The install moves (an older launcher had linked the whole picture folder);
# started through a link to the launcher from a folder on PATH.
moved="$scratch/moved install"
mv "$prefix" "$moved"
rm -rf "$user_dir/Resorce"
ln -s "$moved/share/sonabel/Resorce" "$user_dir/Resorce"
mkdir -p "$scratch/bin dir"
ln -s "$moved/bin/sonabel" "$scratch/bin dir/sonabel"
start sonabel PATH="$scratch/bin dir:/usr/bin:/bin"
started_in "$user_dir"
links_all "$user_dir" "$moved/share/sonabel"
[ -d "$user_dir/Resorce" ] && [ ! -L "$user_dir/Resorce" ] || fail "the old folder link was not replaced"
[ -L "$user_dir/old.mp3" ] || fail "the player's broken link was removed"

# XDG_DATA_HOME is honoured when it is an absolute path, and ignored when not.
start "$moved/bin/sonabel" XDG_DATA_HOME="$scratch/xdg data"
started_in "$scratch/xdg data/sonabel"
links_all "$scratch/xdg data/sonabel" "$moved/share/sonabel"
start "$moved/bin/sonabel" XDG_DATA_HOME="relative/data"
started_in "$user_dir"

# Without the game the launcher says so and fails.
rm "$moved/lib/sonabel/sonabel"
if (env -i HOME="$home" PATH=/usr/bin:/bin "$moved/bin/sonabel" 2>"$scratch/err"); then
    fail "the launcher succeeded without the game"
fi
grep -q "the game is missing" "$scratch/err" || fail "no word about the missing game"
echo "launcher links: all cases passed"
