# Helpers for the test scripts, sourced by them: counting failures, bounded waiting, pictures.
# shellcheck shell=bash
failures=0
fail() {  # MESSAGE: one failure more; the script goes on
    echo "FAIL: $*"
    failures=$((failures + 1))
}
die() {  # MESSAGE: a failure after which nothing more can be checked
    echo "FAIL: $*"
    exit 1
}
# need_tools NAME TOOL...: stops the script NAME, saying which, when a tool it runs is missing.
need_tools() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: $tool is missing"; exit 1; }
    done
}
# until_true SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds or time runs out.
until_true() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
make_node() {  # PATH KIND: a device (a copy of the null device's numbers), pipe, socket or symlink
    case $2 in
    device) mknod "$1" c 1 3 ;;
    pipe) mkfifo "$1" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$1" ;;
    symlink) ln -s /proc/self/fd/1 "$1" ;;
    esac
}
same_picture() {  # A B: every pixel equal
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
stop() {  # PID-VARIABLE...: ends those processes, in the order given, and empties the variables
    local name
    for name in "$@"; do
        if [ -n "${!name}" ]; then kill "${!name}" 2>/dev/null; wait "${!name}" 2>/dev/null; fi
        printf -v "$name" ''
    done
}
# start_xvfb WIDTHxHEIGHT DIR [SECONDS]: a private X server on a display number Xvfb picks
# itself and writes to fd 3 (-displayfd), so no number is guessed; under `timeout` (600 s unless
# SECONDS says otherwise) so that it ends even if the script is killed, and `stop xvfb_pid`
# ends it. Sets DISPLAY for X11 alone and xvfb_pid (timeout's, which passes a kill on). The
# server does not reset when its last client leaves (-noreset): a client that connects during a
# reset is refused, as the game was when xdotool, looking for its window, left just before.
start_xvfb() {
    rm -f "$2/xvfb-display"
    timeout "${3:-600}" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset \
        3>"$2/xvfb-display" 2>"$2/xvfb.log" &
    xvfb_pid=$!
    until_true 10 test -s "$2/xvfb-display" || die "Xvfb did not start: $(cat "$2/xvfb.log")"
    export DISPLAY=:$(cat "$2/xvfb-display")
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
# game_window: prints the id of the game's window once it is shown, or nothing after 60 s. The
# window has its name before it is mapped, when it takes no focus and its size is not yet final.
game_window() {
    timeout 60 xdotool search --sync --onlyvisible --name '^plinthwaveorchid' | head -1
}
finish() {  # the verdict as the exit code
    [ "$failures" -eq 0 ] && echo "all passed"
    exit $((failures > 0))
}
