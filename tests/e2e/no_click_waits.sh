#!/usr/bin/env bash
# The scripts of the runs on an X server never call a tool in a way that can
# wait for a click or hang: xwininfo and import ask for a click when the
# window they are given is none or gone, xdotool's selectwindow always does,
# and --sync waits without end. Calls on one window go through the helpers
# of tests/e2e/lib.sh (is_window_id, window_info, grab_window); every call
# of these tools is bounded by timeout.
# usage: no_click_waits.sh SOURCE-ROOT
root="${1:?the source tree}"
status=0
report() {
    printf '%s\n' "$1"
    status=1
}
while IFS= read -r file; do
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        code="${line%%#*}"
        where="${file#"$root"/}:$lineno: $line"
        case "$code" in
        *selectwindow* | *getmouselocation*--shell*) report "waits for a click: $where" ;;
        esac
        if [[ "$code" =~ (^|[^a-z_])(xwininfo[[:space:]]+-|import[[:space:]]+-window|xdotool[^|]*--sync) ]]; then
            [[ "$code" =~ timeout[[:space:]]+[0-9] ]] || report "not bounded by timeout: $where"
        fi
        if [[ "$code" =~ (xwininfo[[:space:]]+-id|import[[:space:]]+-window[[:space:]]+\"?\$) ]] &&
            [ "$file" != "$root/tests/e2e/lib.sh" ]; then
            report "a window id not checked by lib.sh's helpers: $where"
        fi
    done <"$file"
done < <(find "$root/tests/e2e" "$root/tests/install" "$root/tests/windows" -name '*.sh' ! -name no_click_waits.sh | sort)
exit "$status"
