#!/usr/bin/env bash
# A desktop of the run's own for a browser that draws in a real window: an X
# server (the end-to-end runs' own, tests/e2e/lib.sh), a small window manager
# (openbox: it gives the browser's window the focus, so that the X server's
# test keys reach it, and it places the browser's file dialog), and a session
# bus (dbus-launch: GTK's file dialog wants one), and a sound server of its
# own whose one output goes nowhere at a sound card's pace (PulseAudio's null
# sink: Firefox's audio context runs only with a device to play on, and the
# game's play keeps the music's time). Then the command, with DISPLAY, the
# bus and the sound server in its environment; its status is the run's.
#
# usage: own_desktop.sh COMMAND [ARGUMENT...]
# Exit status 77: a tool is missing.
set -u
. "$(cd "$(dirname "$0")" && pwd)/../e2e/lib.sh"

for tool in Xvfb xdotool openbox dbus-launch pulseaudio; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh test installs it)"
done

OWN_WM_PID=""
OWN_BUS_PID=""
OWN_SOUND_PID=""
own_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    [ -z "$OWN_WM_PID" ] || { kill -TERM "$OWN_WM_PID" 2>/dev/null; wait "$OWN_WM_PID" 2>/dev/null; }
    [ -z "$OWN_BUS_PID" ] || kill -TERM "$OWN_BUS_PID" 2>/dev/null
    [ -z "$OWN_SOUND_PID" ] || { kill -TERM "$OWN_SOUND_PID" 2>/dev/null; wait "$OWN_SOUND_PID" 2>/dev/null; }
    if [ -n "$E2E_XVFB_PID" ]; then
        kill -TERM "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
    exit "$status"
}
trap own_cleanup EXIT
trap 'exit 130' INT TERM

e2e_workdir sonabel-desktop
# The window manager is up once it has claimed the screen (its check window
# is named on the root window). Returns 1 when openbox could not reach the
# X server at all.
own_window_manager() {
    openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
    OWN_WM_PID=$!
    local end=$(( $(now_ms) + 20000 ))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$OWN_WM_PID" 2>/dev/null; then
            wait "$OWN_WM_PID" 2>/dev/null
            OWN_WM_PID=""
            grep -q 'Failed to open the display' "$E2E_DIR/openbox.log" && return 1
            fail "openbox did not start: $(cat "$E2E_DIR/openbox.log")"
        fi
        [ "$(now_ms)" -lt "$end" ] || fail "openbox did not take the screen in 20 s"
        sleep 0.1
    done
}

# Once in a while, with several desktops starting at the same moment, the
# X server that a client reached a moment ago turns openbox away: that
# server is left, and the desktop starts on a new one, three times at most.
for attempt in 1 2 3; do
    E2E_SCREEN=1024x768 e2e_display
    own_window_manager && break
    log "openbox could not open $DISPLAY (attempt $attempt): $(head -n 2 "$E2E_DIR/openbox.log" | tr '\n' ' ')"
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
    [ "$attempt" -lt 3 ] || fail "openbox could open none of three X servers of the run's own"
done

eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch gave no session bus"
OWN_BUS_PID=$DBUS_SESSION_BUS_PID
export DBUS_SESSION_BUS_ADDRESS

# The sound server keeps its files in the run's folder and lets any client
# of this machine in (it listens on a socket there alone).
sound="$E2E_DIR/sound"
mkdir -p "$sound"
XDG_RUNTIME_DIR="$sound" HOME="$sound" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --use-pid-file=no -L "module-null-sink sink_name=nowhere" \
    -L "module-native-protocol-unix socket=$sound/native auth-anonymous=1" >"$E2E_DIR/sound.log" 2>&1 &
OWN_SOUND_PID=$!
export PULSE_SERVER="unix:$sound/native"
end=$(( $(now_ms) + 20000 ))
until pactl info >/dev/null 2>&1; do
    kill -0 "$OWN_SOUND_PID" 2>/dev/null || fail "the sound server did not start: $(tail -n 5 "$E2E_DIR/sound.log")"
    [ "$(now_ms)" -lt "$end" ] || fail "the sound server did not answer in 20 s"
    sleep 0.1
done

log "display $DISPLAY, openbox, session bus $OWN_BUS_PID, sound server $OWN_SOUND_PID"
"$@"
