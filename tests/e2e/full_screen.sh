#!/usr/bin/env bash
# Full screen on request, in the real window: F11 fills a 1280 x 1024 screen
# with the picture at twice its size, sharp, with black bars above and
# below; F11 again brings the 640 x 480 window back. Alt+Enter does the same,
# and its Enter is not the title's Return. The keyboard then plays on.
#
# A desktop's window manager carries the full-screen request out; the run
# starts a small one (evilwm) on its X server.
E2E_SCREEN=1280x1024
source "$(dirname "$0")/lib.sh"
command -v evilwm >/dev/null || skip "evilwm is missing (scripts/deps.sh test installs it)"
command -v xprop >/dev/null || skip "xprop is missing (scripts/deps.sh test installs it)"
e2e_setup

evilwm -fn fixed >"$E2E_DIR/wm.log" 2>&1 &
WM_PID=$!
# The window manager has shown itself on the root window (or the run fails).
wm_shown() {
    timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$WM_PID" 2>/dev/null || fail "the window manager did not start: $(cat "$E2E_DIR/wm.log")"
    return 1
}
wait_until 10 0.1 wm_shown || fail "the window manager did not show itself within 10 s"
log "window manager $WM_PID"

# Waits until the game's window is W x H.
wait_window_size() {
    local w="$1" h="$2"
    E2E_SIZE=""
    wait_until 10 0.1 window_size_is "$w" "$h" || fail "the window is $E2E_SIZE, not ${w}x$h, 10 s on"
}

# One look of wait_window_size (the size seen in E2E_SIZE).
window_size_is() {
    E2E_SIZE="$(window_info "$E2E_WINDOW" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')"
    [ "$E2E_SIZE" = "${1}x$2" ] && return 0
    game_runs_or_fail "while its window should become ${1}x$2"
    return 1
}

# The full screen shows the picture twice as large, sharp, between black
# bars, and the picture is SCREEN (shot.py's check, on the picture taken
# back to 640 x 480). The game draws its first frame at the new size a
# moment after the window took it: screenshots until one shows both, for
# up to 10 s, the checkers' last answers told when none does.
full_screen_shows() {
    local name="$1" screen="$2"
    grab_game "$E2E_DIR/$name.ppm" || { E2E_LOOK="no screenshot"; return 1; }
    E2E_LOOK="$(python3 "$E2E_HERE/shot.py" letterbox "$E2E_DIR/$name.ppm" 0 32 1280 960)" ||
        { E2E_LOOK="not the picture twice as large between black bars: $E2E_LOOK"; return 1; }
    convert "$E2E_DIR/$name.ppm" -crop 1280x960+0+32 +repage -sample 640x480 "$E2E_DIR/$name-picture.ppm" ||
        fail "cannot take the picture out of the full screen"
    E2E_LOOK="$(python3 "$E2E_HERE/shot.py" check "$E2E_DIR/$name-picture.ppm" "$screen")" ||
        { E2E_LOOK="not the $screen screen: $E2E_LOOK"; return 1; }
}
full_screen_look() {
    full_screen_shows "$1" "$2" && return 0
    game_runs_or_fail "in the full screen"
    return 1
}
check_full_screen() {
    local name="$1" screen="$2"
    wait_window_size 1280 1024
    wait_until 10 0.1 full_screen_look "$name" "$screen" ||
        { printf '%s\n' "$E2E_LOOK"; fail "the full screen does not show the $screen screen within 10 s"; }
    keep_png "$E2E_DIR/$name.ppm" "$name"
}

start_game
wait_screen title 20 title

for switch in F11 alt+Return; do
    log "switching with $switch"
    key "$switch"
    check_full_screen "full-$switch" title
    # Half a second on it is the title still: Alt+Enter's Enter did not
    # start the game (a time to let pass, not an event to wait for).
    sleep 0.5
    check_full_screen "full-$switch-later" title
    key "$switch"
    wait_window_size 640 480
    wait_screen "windowed-$switch" 10 title
done

# The keyboard is the game's as before: Return starts, Escape on the menu ends.
key Return
wait_screen menu 10 menu
key Escape
expect_exit 0 20
kill "$WM_PID" 2>/dev/null
wait "$WM_PID" 2>/dev/null
true
