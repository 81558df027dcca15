#!/usr/bin/env bash
# The check of emscripten's own names that the page's scripts lean on
# (scripts/web_internals.py), on the game the build made: it passes as the
# game is, and each change an emscripten upgrade could make (a name gone
# or renamed) fails it with that name. A script that uses one of the names
# without saying so in its head fails it too.
#
#   emscripten_internals.sh GAME_JS SOURCE_DIR
set -euo pipefail
game=$1 src=$2
check=$src/scripts/web_internals.py
list=$src/src/kit/web/page_scripts.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "emscripten_internals: $*" >&2; exit 1; }

python3 "$check" "$game" "$list" >/dev/null || fail "the game as built fails the check"

# the change | the name the check must give
while IFS='|' read -r change name; do
  sed "$change" "$game" >"$work/game.js"
  cmp -s "$game" "$work/game.js" && fail "'$change' changes nothing in the game: the case tests nothing"
  if python3 "$check" "$work/game.js" "$list" 2>"$work/said"; then
    fail "the check passed a game where $name is gone ($change)"
  fi
  grep -qF "has no $name," "$work/said" || fail "the check did not name $name ($change): $(cat "$work/said")"
done <<'CASES'
s/expandFileStorage:function/growFileStorage:function/|MEMFS.expandFileStorage
s/handleAsync:function/handleAsyncLater:function/|Asyncify.handleAsync
s/handleSleep:function/sleepFor:function/|Asyncify.handleSleep
s/this.name="ExitStatus"/this.name="ProgramExit"/|ExitStatus
s/function autoResumeAudioContext(/function resumeLater(/|autoResumeAudioContext
s/var err=/var printErr=/|err
s/HEAPU32=new Uint32Array/HEAPW32=new Uint32Array/|HEAPU32
s/SDL2.audioContext=new/SDL2.context=new/g|Module['SDL2'].audioContext
CASES

# Every name the check knows, named by a script now or not (the tab's file
# system's own): found in this emscripten's game, and missed once gone.
python3 "$check" --known "$game" 2>"$work/said" || fail "the check misses names in the game as built: $(cat "$work/said")"
while IFS='|' read -r change name; do
  sed "$change" "$game" >"$work/game.js"
  cmp -s "$game" "$work/game.js" && fail "'$change' changes nothing in the game: the case tests nothing"
  if python3 "$check" --known "$work/game.js" 2>"$work/said"; then
    fail "the check passed a game where $name is gone ($change)"
  fi
  [ "$(cat "$work/said")" = "web_internals: this emscripten's game has no $name" ] \
    || fail "the check did not name $name alone ($change): $(cat "$work/said")"
done <<'CASES'
s/},createNode:function(parent,name,mode,dev){if(FS.isBlkdev/},makeNode:function(parent,name,mode,dev){if(FS.isBlkdev/|MEMFS.createNode
s/createNode:(parent,name,mode,rdev)=>/makeNode:(parent,name,mode,rdev)=>/|FS.createNode
s/MEMFS.ops_table={dir:{node:/MEMFS.opsTable={dir:{node:/|MEMFS.ops_table
s/\blookupNode:/findNode:/|FS.lookupNode
s/\blookupPath:/resolvePath:/|FS.lookupPath
s/\bgetPath:/pathOf:/|FS.getPath
s/\bisFile:/isPlainFile:/|FS.isFile
s/FS.ErrnoError=function ErrnoError/FS.FsError=function FsError/|FS.ErrnoError
s/expandFileStorage:function/growFileStorage:function/|MEMFS.expandFileStorage
CASES

# A script that patches a name without saying so in its head.
cp -r "$src/src/kit/web" "$work/web"
sed -i "/^\/\/ Relies on emscripten's own:/d" "$work/web/file_storage.js"
if python3 "$check" "$game" "$work/web/page_scripts.txt" 2>"$work/said"; then
  fail "the check passed file_storage.js without its line on MEMFS.expandFileStorage"
fi
grep -qF "file_storage.js uses emscripten's MEMFS.expandFileStorage without naming it" "$work/said" \
  || fail "the check did not name file_storage.js's unnamed use: $(cat "$work/said")"
echo "emscripten_internals: each of the page's emscripten names is checked"
