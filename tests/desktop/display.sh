# Helpers for the window tests, sourced by them after tests/checks.sh: private X servers with a
# window manager or without. They use $work.
# shellcheck shell=bash
xvfb_pid="" wm_pid="" game_pid=""

# start_x WIDTHxHEIGHT [wm [RC_XML]]: a private X server, and openbox on it when asked (under
# `timeout` too, with that configuration file when given), waited for until it has taken the
# screen.
start_x() {
    start_xvfb "$1" "$work" 300
    screen_w=${1%x*} screen_h=${1#*x}
    if [ "${2:-}" = wm ]; then
        timeout 300 openbox --sm-disable ${3:+--config-file "$3"} >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        until_true 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
            die "openbox did not start: $(cat "$work/openbox.log")"
    fi
}
