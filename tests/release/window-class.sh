#!/usr/bin/env bash
# The window matches its launcher: on a private Xvfb display, both names of the window's X11
# class (WM_CLASS) are the launcher entry's id (its file name without .desktop) and the entry's
# StartupWMClass, so that docks and task bars show the running game as its launcher.
# usage: tests/release/window-class.sh BUILD_DIR DESKTOP_FILE
set -u
build=${1:?usage: window-class.sh BUILD_DIR DESKTOP_FILE}
entry=${2:?usage: window-class.sh BUILD_DIR DESKTOP_FILE}
. "$(dirname "$0")/../checks.sh"
need_tools window-class Xvfb xdotool xprop
work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    stop game_pid xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT

id=$(basename "$entry" .desktop)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$startup_class" = "$id" ] || fail "the entry's StartupWMClass is '$startup_class', its id '$id'"

start_xvfb 1024x768 "$work"
unset SDL_VIDEO_X11_WMCLASS  # the player's own class would win
HOME=$work XDG_CONFIG_HOME=$work/config timeout 50 "$build/host/desktop/plinthwaveorchid" \
    >"$work/out" 2>&1 &
game_pid=$!
window=$(game_window)
[ -n "$window" ] || die "no window: $(cat "$work/out")"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "the window's class is not '$id': $class"
finish
