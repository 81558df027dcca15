# Shared steps of the Windows runs: the game's zip unpacked into a fresh
# folder and played under Wine on a private X server, keys by xdotool, the
# real Windows file dialog and message boxes answered as a player would,
# the sound written to a file by SDL's disk audio driver. Builds on the
# Linux runs' steps (tests/e2e/lib.sh): keys, screenshots and their checks,
# bounded waits and the game's exit. Sourced by the scenario scripts.
#
# Environment: WIN_ZIP (the game's zip), WINEPREFIX (the private Wine prefix
# that wine_prefix.sh made), E2E_ARTIFACTS (where screenshots and logs of each
# run are kept; optional). Exit status 77: a tool is missing.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WIN_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Unix path -> the same file as Wine's Z: drive names it.
winpath() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }

# The game is no sanitizer build: nothing to read in its standard error.
check_sanitizers() { :; }

wine_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill -TERM "$E2E_GAME_PID" 2>/dev/null
        local i
        for i in $(seq 1 50); do
            kill -0 "$E2E_GAME_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    E2E_GAME_PID=""
    # Every Windows process of this prefix ends with its server.
    wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
    (exit "$status")
    e2e_cleanup
}

# A fresh folder with the zip unpacked, an X server of its own, and the
# desktop opener's stand-in first on PATH (Wine hands web pages to it).
wine_setup() {
    [ -f "${WIN_ZIP:-}" ] || { echo "WIN_ZIP does not name the game's zip" >&2; exit 2; }
    [ -f "${WINEPREFIX:-}/system.reg" ] || { echo "WINEPREFIX does not name a Wine prefix" >&2; exit 2; }
    local tool
    for tool in wine wineserver Xvfb xdotool xwininfo import python3; do
        command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh test installs it)"
    done
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # File names are UTF-8 on the Linux side.
    export LC_ALL=C.UTF-8
    trap wine_cleanup EXIT
    trap 'exit 130' INT TERM
    e2e_workdir sonabel-wine
    # What a player gets: the zip's one folder, unpacked.
    python3 - "$WIN_ZIP" "$E2E_DIR" <<'EOF' || fail "cannot unpack $WIN_ZIP"
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
EOF
    RUN="$E2E_DIR/sonabel-1.3-win64"
    [ -f "$RUN/sonabel.exe" ] || fail "the zip has no sonabel-1.3-win64/sonabel.exe: $(ls "$E2E_DIR")"
    : > "$E2E_DIR/xdg-open.log"

    e2e_display
    log "run folder $RUN, display $DISPLAY, prefix $WINEPREFIX"
}

# Starts sonabel.exe in its folder, as a double click does, and waits for
# its window (Wine names the window's class after the program).
start_game() {
    (
        cd "$RUN" || exit 1
        export PATH="$E2E_HERE/bin:$PATH"
        export E2E_DIR
        export SDL_AUDIODRIVER=disk
        export SDL_DISKAUDIOFILE="$(winpath "$E2E_DIR")\\audio.raw"
        exec wine sonabel.exe >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" </dev/null
    ) &
    E2E_GAME_PID=$!
    E2E_GAME_STATUS=""
    local end=$(( $(now_ms) + 60000 ))
    until E2E_WINDOW="$(find_game_window)" && [ -n "$E2E_WINDOW" ]; do
        game_running || fail "the game ended (status $E2E_GAME_STATUS) before its window opened"
        [ "$(now_ms)" -lt "$end" ] || fail "no game window within 60 s"
        sleep 0.2
    done
    log "game $E2E_GAME_PID, window $E2E_WINDOW"
}

# The game's shown window. Wine's process is not the game's window's
# (_NET_WM_PID names Wine's own), but Wine gives the window the program's
# class.
find_game_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^sonabel\.exe$' 2>/dev/null); do
        window_viewable "$id" && { echo "$id"; return 0; }
    done
    return 1
}

# Types a path into the focused file dialog and confirms it with Return.
type_into_dialog() {
    local dialog="$1" path="$2"
    is_window_id "$dialog" || fail "not a dialog's window id: '$dialog'"
    timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog" 2>/dev/null
    sleep 0.5
    # A character with no key on the virtual keyboard (曲) is typed on a
    # spare key that xdotool binds for the moment and unbinds after the
    # delay; a busy Wine that reads the key after the unbinding drops the
    # character. Such runs of the path are typed slowly, the rest quickly.
    local run
    while IFS= read -r -d '' run; do
        if LC_ALL=C.UTF-8 grep -q '[^ -~]' <<<"$run"; then
            xdotool type --delay 600 "$run" || fail "xdotool could not type the path"
        else
            xdotool type --delay 40 "$run" || fail "xdotool could not type the path"
        fi
    done < <(python3 -c '
import re, sys
for run in re.findall(r"[ -~]+|[^ -~]+", sys.argv[1]):
    sys.stdout.write(run + "\0")
' "$path")
    # The path drawn in the dialog's field (its screenshot settled) before
    # Return confirms it.
    shot_drawn_window "$dialog" dialog-typed 30
    xdotool keydown Return && sleep 0.1 && xdotool keyup Return
}

# Waits until WINDOW is gone or hidden.
wait_window_gone() {
    local window="$1" timeout="$2"
    local end=$(( $(now_ms) + timeout * 1000 ))
    is_window_id "$window" || fail "not a window id: '$window'"
    while window_viewable "$window"; do
        [ "$(now_ms)" -lt "$end" ] || fail "the window $window is still open after $timeout s"
        sleep 0.1
    done
}

# The game's other windows on the screen: its dialogs and message boxes.
# Wine gives every window of the program its class; the ones that count have
# a title and are shown (not the 1 x 1 input method window, not the hidden
# parts of a dialog).
wine_other_windows() {
    timeout 10 xwininfo -root -children 2>/dev/null \
        | awk '/^ +0x[0-9a-f]+ "/ && /\("sonabel\.exe" "sonabel\.exe"\)/ && !/"Default IME"/ {print $1}' \
        | while read -r id; do
            is_window_id "$E2E_WINDOW" && [ "$((id))" = "$((E2E_WINDOW))" ] && continue
            window_viewable "$id" && echo "$id"
        done
}

# Waits for a dialog or message box of the game and prints its id. Run
# inside $(...), its fail only ends that subshell: callers add `|| fail`.
wait_wine_window() { wait_listed_window wine_other_windows "$1" "dialog or message box" 0.2; }

# The title of a window, as Wine sets it.
window_title() { window_info "$1" | sed -n 's/^xwininfo: Window id: [0-9a-fx]* //p'; }

# Return on the title screen, until the menu shows. On a busy machine Wine
# now and then never hands a key to the game (the title then stays up with
# its "Push Enter"); such a key is pressed again, at most three times in
# all, and only while the title still shows, so that a key taken late is
# never taken twice. NAME names the menu's screenshot.
title_to_menu() {
    local name="$1" try end out
    for try in 1 2 3; do
        key Return
        end=$(( $(now_ms) + 20000 ))
        while [ "$(now_ms)" -lt "$end" ]; do
            game_running || fail "the game ended (status $E2E_GAME_STATUS) while waiting for the menu"
            if grab_game "$E2E_DIR/poll.ppm" &&
                python3 "$E2E_HERE/shot.py" check "$E2E_DIR/poll.ppm" menu >/dev/null; then
                mv "$E2E_DIR/poll.ppm" "$E2E_DIR/$name.ppm"
                keep_png "$E2E_DIR/$name.ppm" "$name"
                log "screen: menu"
                return 0
            fi
            sleep 0.1
        done
        out="$(python3 "$E2E_HERE/shot.py" check "$E2E_DIR/poll.ppm" title)" ||
            { printf '%s\n' "$out"; fail "neither the menu nor the title 20 s after Return on the title"; }
        log "Return on the title was not taken within 20 s (press $try): pressed again"
    done
    fail "no menu after three presses of Return on the title"
}
