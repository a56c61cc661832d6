#!/usr/bin/env bash
# The window under duress, each case on a private Xvfb display with keys sent by xdotool, the
# session recorded:
# - however the session ends (Escape, the window closed, SIGTERM, SIGINT, SIGHUP, the X server
#   killed), the recording is complete: it has its end line and the runner replays it; while
#   the game is still running it is already on disk, with the keys pressed;
# - after a storm of window keys (full screen, Alt+Enter, layout, pictures), Escape or a close
#   queued behind it, or SIGTERM, ends the session at once, not after the storm is worked through;
# - a window resized to 32767 x 32767 is held to a bounded size and goes on working;
# - SIGTERM or SIGINT sent before the first refresh (held blocked from before the start, so that
#   it is there as the program starts) still leaves a recording with its end line.
# The waits are bounds that only a hang comes near; nothing depends on how fast the machine is.
# usage: tests/desktop/duress.sh BUILD_DIR
set -u
build=${1:?usage: duress.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
work=$(mktemp -d)
. "$here/../checks.sh"
need_tools duress Xvfb xdotool
xvfb_pid="" game_pid=""
stop_game() {
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null
        { wait "$game_pid"; } 2>/dev/null
    fi
    game_pid=""
}
trap 'stop_game; stop xvfb_pid; rm -rf "$work"' EXIT

# start_game DIR: the game on a new display, recording to DIR/session.keys; sets game_pid and
# window. The stop signals are set to their defaults, as they are for a program started from a
# terminal (a shell's background job ignores SIGINT). Should this script be killed, the game
# ends with its display, which ends by itself.
start_game() {
    mkdir -p "$1/shots"
    start_xvfb 1280x1024 "$work" 170
    env --default-signal=HUP,INT,TERM "$game" --no-settings --clock 12:34:56 --record "$1/session.keys" \
        --screenshot-dir "$1/shots" >"$1/stdout" 2>"$1/stderr" &
    game_pid=$!
    until_true 60 focus_window 2>/dev/null || die "no window: $(cat "$1/stderr")"
}
# The window found and focused (a window found early may be replaced as the renderer starts).
focus_window() {
    window=$(xdotool search --name '^plinthwaveorchid' | head -1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window"
}
# ended SECONDS: waits for the game to end; sets rc. False when it is still running.
ended() {
    until_true "$1" sh -c "! kill -0 $game_pid 2>/dev/null" || return 1
    { wait "$game_pid"; } 2>/dev/null
    rc=$?
    game_pid=""
}
# A recording the runner replays, with the step to the right in it.
replays() { grep -q ' RIGHT$' "$1" && "$runner" --keys "$1" --out "$work" >/dev/null 2>&1; }
tapped_right() { xdotool key --delay 0 Right && sleep 0.3 && replays "$1"; }
# complete NAME DIR: the recording ends with its end line, replays, and nothing is left over.
complete() {
    local keys=$2/session.keys
    replays "$keys" || fail "$1: the recording does not replay: $(cat "$keys" 2>&1)"
    grep -q '^end [0-9]' "$keys" || fail "$1: the recording lacks its end line: $(cat "$keys" 2>&1)"
    [ "$(ls -A "$2" | grep -v -e '^session.keys$' -e '^shots$' -e '^std')" = "" ] ||
        fail "$1: left over: $(ls -A "$2")"
}

# storm: a storm of window keys. Worked through one by one, each full-screen switch takes tens
# of milliseconds, and the quit behind it would wait for them all.
storm() {
    # shellcheck disable=SC2046
    xdotool key --delay 0 $(for _ in $(seq 3000); do printf 'F11 alt+Return F9 F12 '; done)
}
# huge: the window resized to 32767 x 32767 is held to a bounded size; F12 still works.
size() {  # the window's width and height
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
    echo "${WIDTH:-0} ${HEIGHT:-0}"
}
bounded() {  # W H: the window was made larger than W x H and is back within the bound
    local w h
    read -r w h < <(size)
    [ "$w" -gt "$1" ] && [ "$h" -gt "$2" ] && [ "$w" -le 8192 ] && [ "$h" -le 8192 ]
}
huge() {
    local was
    was=$(size)
    xdotool windowsize "$window" 32767 32767
    # shellcheck disable=SC2086
    until_true 60 bounded $was ||
        { fail "huge: the window is $(size), was $was: want larger, within 8192 x 8192"; return; }
    xdotool key F12
    until_true 10 grep -q '\.png$' "$dir/stdout" || fail "huge: F12 wrote no picture"
}

# Each case: its name, what happens while playing, how the session is ended, the exit code.
cases=(
    Escape::Escape:0 close::close:0 TERM::TERM:143 INT::INT:130 HUP::HUP:129 display::display:1
    storm-Escape:storm:Escape:0 storm-close:storm:close:0 storm-TERM:storm:TERM:143 huge:huge:Escape:0
)
for case in "${cases[@]}"; do
    IFS=: read -r name trouble how want <<<"$case"
    echo "case: $name"
    dir=$work/$name
    start_game "$dir"
    # START, then taps of Right (each pressed and let go in one request) until the recording on
    # disk holds one, however long the window takes to take keys on a busy machine.
    xdotool key --delay 0 Return
    until_true 60 tapped_right "$dir/session.keys" ||
        fail "$name: while playing, no recording of the keys on disk: $(cat "$dir/session.keys" 2>&1)"
    [ -z "$trouble" ] || "$trouble"
    case $how in
    Escape) xdotool key Escape ;;
    close) "$here/close_window.py" "$window" ;;
    display) stop xvfb_pid ;;
    *) kill "-$how" "$game_pid" ;;
    esac
    if ended 30; then
        [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, want $want: $(cat "$dir/stderr")"
        complete "$name" "$dir"
    else
        fail "$name: the game did not end within 30 s of the quit"
    fi
    stop_game
    stop xvfb_pid
done

# A stop signal there before the first refresh: sent to the process with the signal blocked, just
# before it becomes the game, so it waits for the game's handler and comes before any refresh.
for how in TERM:143 INT:130; do
    IFS=: read -r how want <<<"$how"
    name=early-$how
    echo "case: $name"
    dir=$work/$name
    mkdir -p "$dir/shots"
    start_xvfb 1280x1024 "$work" 170
    python3 -c '
import os, signal, sys
stop = getattr(signal, "SIG" + sys.argv[1])
signal.signal(stop, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_BLOCK, [stop])
os.kill(os.getpid(), stop)
os.execv(sys.argv[2], sys.argv[2:])' "$how" "$game" --no-settings --clock 12:34:56 \
        --record "$dir/session.keys" --screenshot-dir "$dir/shots" >"$dir/stdout" 2>"$dir/stderr" &
    game_pid=$!
    if ended 30; then
        [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, want $want: $(cat "$dir/stderr")"
        grep -q '^end 1 ' "$dir/session.keys" 2>/dev/null &&
            "$runner" --keys "$dir/session.keys" --out "$work" >/dev/null 2>&1 ||
            fail "$name: the recording is not one whole refresh: $(cat "$dir/session.keys" 2>&1)"
    else
        fail "$name: the game did not end within 30 s of the signal"
    fi
    stop_game
    stop xvfb_pid
done

finish
