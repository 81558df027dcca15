# Shared steps of the end-to-end runs: a private X server, a fresh run folder,
# the game started in it with stand-ins for the desktop's file dialog and
# opener, keys, screenshots, bounded waits and the game's exit. Sourced by the
# scenario scripts, which run under bash with `set -u`.
#
# Environment: SONABEL_RUN_DIR (the built game and its data), E2E_CLOSE_WINDOW
# (the helper that asks a window to close), E2E_ARTIFACTS (where screenshots
# and logs of each run are kept; optional). Exit status 77: a tool is missing.

set -u

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SOURCE="$(cd "$E2E_HERE/../.." && pwd)"
E2E_NAME="${E2E_NAME:-$(basename "$0" .sh)}"
E2E_KEEP=""
E2E_DIR=""
E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_GAME_STATUS=""
E2E_WINDOW=""
E2E_STEP=0
RUN=""

log() { printf '[%s %s] %s\n' "$E2E_NAME" "$(date +%T)" "$*"; }

# On standard error, so that a fail inside $(...) still tells its reason
# (it only ends that subshell: the caller's `|| fail` ends the run).
fail() {
    exec 1>&2
    log "FAIL: $*"
    if [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/game.err" ]; then
        log "the game's standard error (last lines):"
        tail -n 30 "$E2E_DIR/game.err" | sed 's/^/    /'
    fi
    [ -z "$E2E_KEEP" ] || log "screenshots and logs: $E2E_KEEP"
    exit 1
}

skip() {
    log "SKIPPED: $*"
    exit 77
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs CONDITION (a command and its arguments) until it succeeds, STEP
# seconds apart: 0 then, and 1 once TIMEOUT seconds (whole) have passed
# without it. A condition that finds the wait hopeless (the game gone, say)
# fails the run itself.
# wait_until TIMEOUT STEP CONDITION [ARG...]
wait_until() {
    local timeout="$1" step="$2"
    shift 2
    local end=$(( $(now_ms) + timeout * 1000 ))
    while :; do
        "$@" && return 0
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep "$step"
    done
}

# The game still runs: else the run fails, WHAT telling when.
game_runs_or_fail() { game_running || fail "the game ended (status $E2E_GAME_STATUS) $1"; }
game_ended() { ! game_running; }

# Xvfb has written its display number (it is still starting, or the run
# fails).
xvfb_display_given() {
    [ -n "$(tr -dc 0-9 < "$E2E_DIR/display")" ] && return 0
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    return 1
}

# The window is no longer shown.
window_gone() { ! window_viewable "$1"; }

# One look of shot_message_box: BOX's screenshot, as NAME, shows its lines
# (the checker's answer in E2E_LOOK).
box_shows_text() {
    grab_window "$1" "$E2E_DIR/$2.ppm" || return 1
    E2E_LOOK="$(python3 "$E2E_HERE/shot.py" check "$E2E_DIR/$2.ppm" messagebox)"
}

# One look of shot_drawn_window: WINDOW's screenshot, as NAME, is the one
# before it again and not of one plain colour.
window_drawn() {
    local window="$1" name="$2"
    grab_window "$window" "$E2E_DIR/$name.ppm" || return 1
    if [ -f "$E2E_DIR/$name.before.ppm" ] && cmp -s "$E2E_DIR/$name.ppm" "$E2E_DIR/$name.before.ppm" &&
        python3 "$E2E_HERE/shot.py" drawn "$E2E_DIR/$name.ppm"; then
        return 0
    fi
    mv "$E2E_DIR/$name.ppm" "$E2E_DIR/$name.before.ppm"
    return 1
}

# Ends what this run started, keeps its evidence, removes its folder.
e2e_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    resume_game
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill -TERM "$E2E_GAME_PID" 2>/dev/null
        local i
        for i in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$E2E_GAME_PID" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill -TERM "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    if [ -n "$E2E_KEEP" ] && [ -n "$E2E_DIR" ]; then
        cp "$E2E_DIR"/*.log "$E2E_DIR"/game.err "$E2E_KEEP"/ 2>/dev/null
        [ -n "$RUN" ] && [ -f "$RUN/Twitter.html" ] && cp "$RUN/Twitter.html" "$E2E_KEEP"/
    fi
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
    if [ "$status" -eq 0 ]; then log "passed"; fi
    exit "$status"
}

# The run's own folder, E2E_DIR (named PREFIX-NAME.XXXXXX), and, when the
# build keeps the runs' evidence, E2E_KEEP for its screenshots and logs.
e2e_workdir() {
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/$1-$E2E_NAME.XXXXXX")"
    if [ -n "${E2E_ARTIFACTS:-}" ]; then
        E2E_KEEP="$E2E_ARTIFACTS/$E2E_NAME"
        rm -rf "$E2E_KEEP"
        mkdir -p "$E2E_KEEP"
    fi
}

# A fresh run folder with the game's data, an X server of its own and the
# stand-ins first on PATH.
e2e_setup() {
    [ -n "${SONABEL_RUN_DIR:-}" ] || { echo "SONABEL_RUN_DIR is not set" >&2; exit 2; }
    [ -x "$SONABEL_RUN_DIR/sonabel" ] || { echo "no game at $SONABEL_RUN_DIR/sonabel" >&2; exit 2; }
    local tool
    for tool in Xvfb xdotool xwininfo import python3; do
        command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh test installs it)"
    done
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    e2e_workdir sonabel-e2e
    RUN="$E2E_DIR/run"
    mkdir -p "$RUN"
    ln -s "$(readlink -f "$SONABEL_RUN_DIR/sonabel")" "$RUN/sonabel"
    ln -s "$SONABEL_RUN_DIR/Resorce" "$RUN/Resorce"
    ln -s "$SONABEL_RUN_DIR/ピチューン効果音.wav" "$RUN/ピチューン効果音.wav"
    : > "$E2E_DIR/zenity.log"
    : > "$E2E_DIR/xdg-open.log"
    : > "$E2E_DIR/answer"
    e2e_display
    log "run folder $RUN, display $DISPLAY"
}

# An X server of the run's own, as DISPLAY, with a screen of E2E_SCREEN
# (default 1024x712: a size that the X servers of other runs on this machine
# do not have). The server picks a free display itself and tells its number,
# so runs in parallel never share one. Before the run goes on, a client must
# reach it and see its screen.
e2e_display() {
    local attempt
    for attempt in 1 2 3; do
        e2e_start_xvfb && return 0
        log "the X server on $DISPLAY did not answer as the run's own (attempt $attempt): $(tail -n 3 "$E2E_DIR/xvfb.log" | tr '\n' ' ')"
        kill -TERM "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
        E2E_XVFB_PID=""
    done
    fail "no X server of the run's own after three attempts"
}

e2e_start_xvfb() {
    local size="${E2E_SCREEN:-1024x712}"
    : >"$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp \
        3>"$E2E_DIR/display" >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    wait_until 10 0.1 xvfb_display_given || fail "Xvfb gave no display number in 10 s"
    export DISPLAY=":$(head -n 1 "$E2E_DIR/display" | tr -dc 0-9)"
    [ "$(timeout 10 xdotool getdisplaygeometry 2>/dev/null)" = "${size/x/ }" ] &&
        kill -0 "$E2E_XVFB_PID" 2>/dev/null
}

# A test song in the run folder: make_song.py's options after the name.
make_song() {
    local name="$1"
    shift
    python3 "$E2E_HERE/make_song.py" "$RUN/$name" "$@" || fail "cannot make $name"
}

# An MP3 of a test song: make_mp3 NAME.mp3 [make_song.py options], at
# E2E_MP3_KBPS kbit/s (default 128).
make_mp3() {
    local name="$1"
    shift
    command -v lame >/dev/null || skip "lame is missing (scripts/deps.sh test installs it)"
    python3 "$E2E_HERE/make_song.py" "$E2E_DIR/for-mp3.wav" "$@" || fail "cannot make the song for $name"
    lame --quiet -b "${E2E_MP3_KBPS:-128}" "$E2E_DIR/for-mp3.wav" "$RUN/$name" || fail "lame could not encode $name"
    rm -f "$E2E_DIR/for-mp3.wav"
}

# What the file dialog answers next: a path, or nothing for "cancel".
answer_dialog() {
    if [ $# -gt 0 ]; then printf '%s\n' "$1" > "$E2E_DIR/answer"; else : > "$E2E_DIR/answer"; fi
}

dialog_calls() { wc -l < "$E2E_DIR/zenity.log" | tr -d ' '; }

# Starts the game in the run folder and waits for its window. On this
# shared machine a game now and then cannot open its connection to the X
# server that every tool of the run reaches (SDL then tries Wayland); such a
# start is logged, kept with the evidence and made again, up to three times.
start_game() {
    local attempt
    for attempt in 1 2 3; do
        launch_game
        E2E_X_RETRY=1
        wait_game_window && { E2E_X_RETRY=""; return 0; }
        E2E_X_RETRY=""
        log "start $attempt: the game could not reach the X server $DISPLAY, which answers the run's tools (screen $(timeout 10 xdotool getdisplaygeometry 2>&1)); starting it again"
        kill -TERM "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
        E2E_GAME_PID=""
        cp "$E2E_DIR/game.err" "$E2E_DIR/game-start-$attempt.log"
    done
    fail "the game could not reach the X server $DISPLAY in three starts"
}

launch_game() {
    (
        cd "$RUN" || exit 1
        export PATH="$E2E_HERE/bin:$PATH"
        export E2E_DIR
        # (a run may ask for the dummy driver, which writes no line of its
        # own to standard error)
        export SDL_AUDIODRIVER="${E2E_AUDIO_DRIVER:-disk}"
        export SDL_DISKAUDIOFILE="$E2E_DIR/audio.raw"
        # Leaks are reported but do not change the exit status; the report
        # is read at the end (libraries of the desktop leak on their own).
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
        export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}exitcode=0"
        if [ -n "${E2E_STDERR_NO_READER:-}" ]; then
            # Standard error a pipe whose reader has gone, as when the
            # launcher or the terminal pipeline that started the game has
            # ended: the game starts with SIGPIPE's default action, as from
            # a shell (python ignores it, and an ignored signal would stay
            # ignored across the exec). Nothing of the game's standard
            # error is kept: game.err stays empty.
            : >"$E2E_DIR/game.err"
            exec python3 -c 'import os, signal
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.close(w)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execv("./sonabel", ["./sonabel"])' >"$E2E_DIR/game.out" </dev/null
        fi
        exec ./sonabel >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" </dev/null
    ) &
    E2E_GAME_PID=$!
}

# Window ids. xwininfo and import ask for a click on the screen when the
# window they are given is no window (an empty or garbled id, a message
# caught by $(...)) or no longer exists; under Xvfb that click never comes.
# So every call of theirs on one window goes through these: the id is
# checked first, and each call is bounded.
is_window_id() {
    [[ "${1:-}" =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && [ "$(( $1 ))" -ne 0 ]
}

# xwininfo's report on one window; fails (without a report) for an id that
# is not a window's or a window that is gone.
window_info() {
    is_window_id "${1:-}" || { log "not a window id: '${1:-}'" >&2; return 2; }
    timeout 10 xwininfo -id "$1" 2>/dev/null
}

# True while the window exists and is shown (mapped and viewable).
window_viewable() {
    window_info "$1" | grep -q 'Map State: IsViewable'
}

# A screenshot of one window into FILE: grab_window ID FILE.
grab_window() {
    window_viewable "${1:-}" || return 1
    timeout 10 import -window "$1" -depth 8 "$2" 2>>"$E2E_DIR/import.log"
}

# The game's own shown top-level window: the process's (_NET_WM_PID), its
# class, mapped and viewable. SDL can make the window anew while it sets up
# its renderer, and has windows of its own that are never shown; neither is
# the one the player sees.
find_game_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$E2E_GAME_PID" --classname '^sonabel$' 2>/dev/null); do
        window_viewable "$id" && { echo "$id"; return 0; }
    done
    return 1
}

# Waits for the window of the game just started as E2E_GAME_PID: shown, and
# still the same window a moment later (the first window of a start can be
# replaced by its renderer's).
wait_game_window() {
    E2E_GAME_STATUS=""
    E2E_WINDOW=""
    E2E_NO_X=""
    wait_until 60 0.3 game_window_settled ||
        fail "no shown game window of process $E2E_GAME_PID within 60 s (last seen: ${E2E_WINDOW:-none})"
    [ -z "$E2E_NO_X" ] || return 3
    log "game $E2E_GAME_PID, window $E2E_WINDOW"
}

# One look of wait_game_window: true once the same shown window is found
# twice in a row (kept in E2E_WINDOW), or when the game could not reach the
# X server and the caller tries again (E2E_NO_X).
game_window_settled() {
    local found
    # SDL tries Wayland only when the X server could not be reached.
    if grep -q "XDG_RUNTIME_DIR" "$E2E_DIR/game.err" 2>/dev/null; then
        [ -z "${E2E_X_RETRY:-}" ] || { E2E_NO_X=1; return 0; }
        fail "the game could not reach the X server $DISPLAY (Xvfb $E2E_XVFB_PID $(kill -0 "$E2E_XVFB_PID" 2>/dev/null && echo running || echo gone); screen seen now: '$(timeout 10 xdotool getdisplaygeometry 2>&1)')"
    fi
    if ! game_running; then
        [ -n "${E2E_X_RETRY:-}" ] && grep -q "XDG_RUNTIME_DIR" "$E2E_DIR/game.err" 2>/dev/null && { E2E_NO_X=1; return 0; }
        fail "the game ended (status $E2E_GAME_STATUS) before its window opened"
    fi
    found="$(find_game_window)" || found=""
    [ -n "$found" ] && [ "$found" = "$E2E_WINDOW" ] && return 0
    E2E_WINDOW="$found"
    return 1
}

# The game's window for the next screenshot: the one found, or, when that
# one is gone while the game runs, the game's shown window now.
game_window_now() {
    window_viewable "$E2E_WINDOW" && return 0
    game_running || return 1
    local found
    found="$(find_game_window)" || return 1
    if [ "$found" != "$E2E_WINDOW" ]; then
        log "the game's window is now $found (was $E2E_WINDOW)"
        E2E_WINDOW="$found"
    fi
}

focus_game() {
    is_window_id "$E2E_WINDOW" || return 0
    timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW" 2>/dev/null || true
}

# Holds a key long enough for the game's per-frame key test (default 0.15 s,
# about nine frames).
key() {
    local name="$1" hold="${2:-0.15}"
    focus_game
    xdotool keydown "$name" && sleep "$hold" && xdotool keyup "$name"
}

# The progress screen of the analysis is up for a fraction of a second, too
# short for screenshots at the game's full speed. step_game runs the game in
# slices of SLICE seconds (default 0.01), stopping it between them, and looks
# at the window after every slice (a stopped game's window keeps what it
# last showed), until the progress screen shows; it returns with the game
# stopped on it and its screenshot in $E2E_DIR/NAME.ppm. Waits up to TIMEOUT
# seconds; a play screen first is a failure. resume_game lets it run on.
E2E_STOPPED=""
step_game() {
    local name="$1" timeout="${2:-150}" slice="${3:-0.01}"
    E2E_SLICES=0
    game_window_now || fail "the game has no window to watch"
    E2E_STOPPED=1
    wait_until "$timeout" 0 progress_after_slice "$name" "$slice" || fail "no progress screen within $timeout s"
}

# One slice of step_game: the game runs for SLICE seconds, stops, and its
# window's screenshot is true when it shows the progress screen.
progress_after_slice() {
    local name="$1" slice="$2"
    kill -CONT "$E2E_GAME_PID" 2>/dev/null
    sleep "$slice"
    kill -STOP "$E2E_GAME_PID" 2>/dev/null
    game_running || fail "the game ended before the progress screen showed"
    # The window was checked before and a stopped game does not replace it:
    # no look before each screenshot, so that the game's slices follow each
    # other quickly.
    timeout 10 import -window "$E2E_WINDOW" -depth 8 "$E2E_DIR/$name.ppm" 2>>"$E2E_DIR/import.log" || return 1
    python3 "$E2E_HERE/shot.py" progress "$E2E_DIR/$name.ppm" && return 0
    E2E_SLICES=$((E2E_SLICES + 1))
    if [ $((E2E_SLICES % 20)) = 0 ] && python3 "$E2E_HERE/shot.py" check "$E2E_DIR/$name.ppm" play >/dev/null; then
        fail "the play began before a screenshot caught the progress screen"
    fi
    return 1
}

# One look for SCREEN: true when it shows, its screenshot then kept as
# $E2E_DIR/NAME.ppm and logged (with NOTE). The checker's last answer stays
# in E2E_LOOK for the report of a wait that never sees it.
# look_for_screen NAME SCREEN ARG NOTE
look_for_screen() {
    local name="$1" screen="$2" arg="$3" note="$4"
    grab_game "$E2E_DIR/poll.ppm" || return 1
    E2E_LOOK="$(python3 "$E2E_HERE/shot.py" check "$E2E_DIR/poll.ppm" "$screen" $arg)" || return 1
    mv "$E2E_DIR/poll.ppm" "$E2E_DIR/$name.ppm"
    keep_png "$E2E_DIR/$name.ppm" "$name"
    log "screen: $screen${arg:+ ($arg)}$note"
}

# The end of a wait that never saw SCREEN: the last look kept beside the
# evidence, the checker's answer printed, the run failed with the reason.
# screen_not_found NAME SCREEN ARG TIMEOUT
screen_not_found() {
    local name="$1" screen="$2" arg="$3" timeout="$4"
    [ -f "$E2E_DIR/poll.ppm" ] && keep_png "$E2E_DIR/poll.ppm" "$name-NOT-FOUND"
    printf '%s\n' "$E2E_LOOK"
    fail "no $screen screen${arg:+ ($arg)} within $timeout s"
}

# A screen that is up for a few seconds only (the falling "G a m e O v e r"
# letters): the game runs in slices of SLICE seconds (default 0.1), stopped
# between them, and every slice is followed by a look, so that no screen
# passes between two looks however slow the looks are; returns with the game
# stopped on SCREEN and its screenshot as $E2E_DIR/NAME.ppm, or fails after
# TIMEOUT seconds. resume_game lets it run on.
# step_screen NAME TIMEOUT SCREEN [ARG [SLICE]]
step_screen() {
    local name="$1" timeout="$2" screen="$3" arg="${4:-}" slice="${5:-0.1}"
    E2E_LOOK="no screenshot"
    game_window_now || fail "the game has no window to watch"
    E2E_STOPPED=1
    wait_until "$timeout" 0 screen_after_slice "$name" "$screen" "$arg" "$slice" ||
        screen_not_found "$name" "$screen" "$arg" "$timeout"
}

# One slice of step_screen: the game runs for SLICE seconds, stops, and is
# looked at for SCREEN.
screen_after_slice() {
    local name="$1" screen="$2" arg="$3" slice="$4"
    kill -CONT "$E2E_GAME_PID" 2>/dev/null
    sleep "$slice"
    kill -STOP "$E2E_GAME_PID" 2>/dev/null
    game_runs_or_fail "while waiting for the $screen screen"
    look_for_screen "$name" "$screen" "$arg" " (the game in slices)"
}

resume_game() {
    [ -n "$E2E_STOPPED" ] || return 0
    E2E_STOPPED=""
    kill -CONT "$E2E_GAME_PID" 2>/dev/null
    return 0
}

keep_png() {
    [ -z "$E2E_KEEP" ] || convert "$1" "$E2E_KEEP/$(printf '%02d' "$E2E_STEP")-$2.png" 2>/dev/null
    E2E_STEP=$((E2E_STEP + 1))
}

# A screenshot of the game's window into FILE; when that fails (the window
# is gone while the game runs), of the game's shown window now. The first
# try takes no look at the window first: polls of the screen stay as quick
# as a bare import, and a gone window costs one bounded try.
grab_game() {
    is_window_id "$E2E_WINDOW" &&
        timeout 10 import -window "$E2E_WINDOW" -depth 8 "$1" 2>>"$E2E_DIR/import.log" && return 0
    game_window_now && grab_window "$E2E_WINDOW" "$1"
}

# Takes a screenshot of a window (the game's by default) as $E2E_DIR/NAME.ppm.
shot() {
    local name="$1" window="${2:-}"
    if [ -z "$window" ]; then
        grab_game "$E2E_DIR/$name.ppm" || return 1
    else
        grab_window "$window" "$E2E_DIR/$name.ppm" || return 1
    fi
    keep_png "$E2E_DIR/$name.ppm" "$name"
}

# Polls screenshots until one passes shot.py's check of SCREEN; fails the run
# after TIMEOUT seconds. For screens that stay up until a key ends them, or
# for many looks (a play of 20 seconds and more): a look can take seconds on
# a busy machine. Shorter screens: step_screen.
# wait_screen NAME TIMEOUT SCREEN [ARG]
wait_screen() {
    local name="$1" timeout="$2" screen="$3" arg="${4:-}"
    E2E_LOOK="no screenshot"
    wait_until "$timeout" 0.05 screen_shows "$name" "$screen" "$arg" ||
        screen_not_found "$name" "$screen" "$arg" "$timeout"
}

# One look of wait_screen.
screen_shows() {
    game_runs_or_fail "while waiting for the $2 screen"
    look_for_screen "$1" "$2" "$3" ""
}

# Moves the cursor of the menu or the difficulty screen to ITEM with short
# taps of KEY, looking at the screen after each tap: the cursor moves on every
# eighth frame on which a cursor key is held, and the count survives a
# release, so taps add up and the cursor stops exactly where it should.
# TAPPER (default key) is the function that taps: TAPPER KEY SECONDS.
move_cursor() {
    local screen="$1" item="$2" key_name="$3" tapper="${4:-key}" tap at
    for tap in $(seq 1 80); do
        at="no screenshot"
        if grab_game "$E2E_DIR/cursor.ppm"; then
            at="$(python3 "$E2E_HERE/shot.py" cursor "$E2E_DIR/cursor.ppm" "$screen")"
        fi
        if [ "$at" = "$item" ]; then
            log "cursor on item $item of the $screen after $((tap - 1)) taps"
            return 0
        fi
        game_running || fail "the game ended while moving the $screen cursor"
        "$tapper" "$key_name" 0.04
    done
    fail "the $screen cursor did not reach item $item (last seen on $at)"
}

game_running() {
    [ -n "$E2E_GAME_PID" ] && [ -z "$E2E_GAME_STATUS" ] || return 1
    if kill -0 "$E2E_GAME_PID" 2>/dev/null && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$E2E_GAME_PID/stat" 2>/dev/null; then
        return 0
    fi
    wait "$E2E_GAME_PID"
    E2E_GAME_STATUS=$?
    return 1
}

# Waits up to TIMEOUT seconds for the game to end and checks its status and
# the sanitizers' report.
expect_exit() {
    local want="$1" timeout="${2:-20}"
    wait_until "$timeout" 0.1 game_ended || fail "the game is still running $timeout s after it should have ended"
    [ "$E2E_GAME_STATUS" = "$want" ] || fail "exit status $E2E_GAME_STATUS, expected $want"
    check_sanitizers
    log "the game ended with status $want"
    E2E_GAME_PID=""
}

# Memory errors and undefined behaviour fail the run; so do leaks whose
# allocation stack passes through the game's own code.
check_sanitizers() {
    if grep -q 'ERROR: AddressSanitizer\|runtime error:' "$E2E_DIR/game.err"; then
        fail "the sanitizers reported an error"
    fi
    python3 - "$E2E_DIR/game.err" "$E2E_SOURCE/src/" "$(readlink -f "$SONABEL_RUN_DIR/sonabel")" <<'EOF' ||
import sys
text = open(sys.argv[1], errors="replace").read()
ours = []
for block in text.split("\n\n"):
    if block.lstrip().startswith("Direct leak") and (sys.argv[2] in block or sys.argv[3] + "+" in block):
        ours.append(block.strip())
if ours:
    print("\n\n".join(ours))
    sys.exit(1)
EOF
        fail "the game leaks memory allocated by its own code"
}

# Windows on the screen other than the game's own (message boxes, dialogs).
other_windows() {
    timeout 10 xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
        is_window_id "$E2E_WINDOW" && [ "$((id))" = "$((E2E_WINDOW))" ] && continue
        window_viewable "$id" && echo "$id"
    done
}

# Asks LISTER (a function that prints window ids) every STEP seconds until
# it names a window, and prints the first; fails when the game ends first or
# after TIMEOUT seconds, WHAT naming the window in the reason. Run inside
# $(...), its fail only ends that subshell: callers add `|| fail`, and the
# id is checked again wherever it is used.
wait_listed_window() {
    local lister="$1" timeout="$2" what="$3" step="${4:-0.1}"
    E2E_LISTED=""
    wait_until "$timeout" "$step" window_listed "$lister" "$what" || fail "no $what within $timeout s"
    echo "$E2E_LISTED"
}

# One look of wait_listed_window: the first window LISTER names, in
# E2E_LISTED.
window_listed() {
    E2E_LISTED="$("$1" | head -n 1)" && [ -n "$E2E_LISTED" ] && return 0
    game_runs_or_fail "while waiting for $2"
    return 1
}

# Waits for a message box (a window besides the game's) and prints its id.
wait_message_box() { wait_listed_window other_windows "$1" "message box"; }

# Dismisses a message box with Return, as a player would.
dismiss_message_box() {
    local box="$1" i
    is_window_id "$box" || fail "not a message box's window id: '$box'"
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null
    xdotool keydown Return && sleep 0.1 && xdotool keyup Return
    wait_until 10 0.1 window_gone "$box" || fail "the message box $box did not close on Return within 10 s"
}

# Waits up to TIMEOUT seconds (default 20) until the message box BOX shows
# its lines of text (shot.py's check of a message box), and keeps that
# screenshot as $E2E_DIR/NAME.ppm; fails with the checker's last answer.
shot_message_box() {
    local box="$1" name="$2" timeout="${3:-20}"
    E2E_LOOK="no screenshot"
    is_window_id "$box" || fail "not a message box's window id: '$box'"
    wait_until "$timeout" 0.1 box_shows_text "$box" "$name" ||
        { printf '%s\n' "$E2E_LOOK"; fail "the message box $box shows no text within $timeout s"; }
    keep_png "$E2E_DIR/$name.ppm" "$name"
}

# Waits up to TIMEOUT seconds (default 20) until WINDOW is drawn: two
# screenshots in a row the same, and not of one plain colour; keeps the
# last as $E2E_DIR/NAME.ppm.
shot_drawn_window() {
    local window="$1" name="$2" timeout="${3:-20}"
    is_window_id "$window" || fail "not a window id: '$window'"
    rm -f "$E2E_DIR/$name.before.ppm"
    wait_until "$timeout" 0.2 window_drawn "$window" "$name" || fail "the window $window was not drawn within $timeout s"
    rm -f "$E2E_DIR/$name.before.ppm"
    keep_png "$E2E_DIR/$name.ppm" "$name"
}

# Waits up to TIMEOUT seconds for the game's message box saying TEXT (the
# game writes the text of each box to its standard error as well), takes
# its screenshot NAME once its text shows and dismisses it with Return.
answer_message_box() {
    local timeout="$1" name="$2" text="$3" box
    box="$(wait_message_box "$timeout")" || fail "no message box saying $text"
    [ -n "$box" ] || fail "no message box saying $text"
    grep -qF "$text" "$E2E_DIR/game.err" || fail "the player was not told: $text"
    shot_message_box "$box" "$name"
    dismiss_message_box "$box"
}

# Asks the game window to close, as a desktop's close button does.
close_game_window() {
    [ -x "${E2E_CLOSE_WINDOW:-}" ] || fail "E2E_CLOSE_WINDOW does not name the close_window helper"
    game_window_now || fail "the game has no window to close"
    "$E2E_CLOSE_WINDOW" "$E2E_WINDOW" || fail "could not send the close request"
    log "asked the window to close"
}

# The audio that the disk driver wrote holds sound, not only silence.
audio_not_silent() {
    python3 - "$E2E_DIR/audio.raw" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
step = 64  # every 16th stereo 16-bit frame
loud = sum(1 for i in range(0, len(data) - 1, step) if abs(int.from_bytes(data[i:i + 2], "little", signed=True)) > 1000)
print(f"audio: {len(data)} bytes, {loud} loud samples among {len(data) // step} looked at")
sys.exit(0 if loud >= 200 else 1)
EOF
}

# Waits until FILE exists (or, with "gone", no longer exists).
wait_file() {
    local file="$1" timeout="$2" gone="${3:-}"
    if [ -n "$gone" ]; then
        wait_until "$timeout" 0.1 test ! -e "$file"
    else
        wait_until "$timeout" 0.1 test -e "$file"
    fi
}

# From the title screen through "Music Select" and the (stand-in) file
# dialog to the difficulty screen.
title_to_difficulty() {
    local calls
    calls="$(dialog_calls)"
    wait_screen title 20 title
    key Return
    wait_screen menu 10 menu
    key Return
    wait_screen difficulty 10 difficulty 0
    [ "$(dialog_calls)" = $((calls + 1)) ] || fail "the file dialog was called $(($(dialog_calls) - calls)) times, expected once"
}

# Plays SONG (the dialog's answer) on Easy and sends SIGNAL to the game once
# the play is on screen, with SONG's WAV (made from it, or SONG itself)
# there: the start of every signal run.
signal_during_play() {
    local song="$1" signal="$2"
    answer_dialog "$song"
    start_game
    title_to_difficulty
    key Return 0.1
    wait_screen play 60 play
    [ -f "${song%.*}.wav" ] || fail "no WAV file during the play"
    kill -s "$signal" "$E2E_GAME_PID" || fail "cannot send SIG$signal"
    log "sent SIG$signal during the play"
}

# The text layer's list of the texts it rasterised (SONABEL_TEXT_LOG), a
# line "<missing> <text>" each: NAME must stand in TEXTS at least twice (the
# song's intro and its result screen), with no character missing.
# expect_name_drawn_whole TEXTS NAME
expect_name_drawn_whole() {
    local texts="$1" name="$2" drawn missing
    drawn="$(grep -cF " $name" "$texts")"
    [ "$drawn" -ge 2 ] || fail "\"$name\" was rasterised $drawn times, not on both the intro and the result"
    missing="$(grep -F " $name" "$texts" | awk '{ s += $1 } END { print s + 0 }')"
    log "\"$name\": drawn $drawn times, $missing characters missing"
    [ "$missing" = 0 ] || fail "\"$name\" came out with $missing characters missing"
}

# No text of TEXTS (as above) came out with a character missing.
expect_no_text_missing() {
    local bad
    bad="$(awk '$1 != 0' "$1")"
    [ -z "$bad" ] || fail "texts with characters missing: $bad"
}
