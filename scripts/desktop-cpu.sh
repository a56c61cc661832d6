#!/usr/bin/env bash
# How much processor time the desktop front end takes: runs it under Xvfb for 10 s on the title
# page and 10 s walking (arrow keys held by xdotool, left and right in turn), and reports the
# CPU seconds of the process (user + system, from /proc/PID/stat) over the wall seconds, and
# under each those of the display server, which puts what the window sends on the screen.
# usage: scripts/desktop-cpu.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/host/desktop/plinthwaveorchid
[ -x "$game" ] || { echo "desktop-cpu: no $game; build first" >&2; exit 2; }
seconds=10

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    # The game ends by the signal (status 143), which must not stop the cleaning up.
    stop game_pid xvfb_pid || true
    rm -rf "$work"
}
trap cleanup EXIT

. tests/checks.sh
start_xvfb 1280x1024 "$work" 120
# The display server's own process, under the timeout that start_xvfb starts it with.
server=$(<"/proc/$xvfb_pid/task/$xvfb_pid/children")
server=${server%% *}

"$game" --no-settings --clock 12:34:56 --screenshot-dir "$work" >/dev/null &
game_pid=$!
window=$(timeout 10 xdotool search --sync --name '^plinthwaveorchid' | head -1)
xdotool windowfocus --sync "$window"
sleep 1  # past start-up

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/${1:-$game_pid}/stat"; }
now() { date +%s.%N; }
share() {  # name, CPU ticks, wall time before, wall time after
    awk -v n="$1" -v c="$2" -v k="$ticks" -v w0="$3" -v w1="$4" 'BEGIN {
        cpu = c / k; wall = w1 - w0
        printf "%-12s %.2f CPU s over %.2f wall s = %.2f%% of one core\n", n, cpu, wall, 100 * cpu / wall }'
}
report() {  # name, the game's ticks before, the display server's, wall time before
    local t1 x1 w1
    t1=$(cpu_ticks) x1=$(cpu_ticks "$server") w1=$(now)
    share "$1" $(( t1 - $2 )) "$4" "$w1"
    share "  (Xvfb)" $(( x1 - $3 )) "$4" "$w1"
}

t0=$(cpu_ticks) x0=$(cpu_ticks "$server") w0=$(now)
sleep "$seconds"
report "title page" "$t0" "$x0" "$w0"

xdotool keydown Return; sleep 0.3; xdotool keyup Return
sleep 0.5
t0=$(cpu_ticks) x0=$(cpu_ticks "$server") w0=$(now)
end=$(( $(date +%s) + seconds ))
key=Right
while [ "$(date +%s)" -lt "$end" ]; do
    xdotool keydown "$key"; sleep 1; xdotool keyup "$key"
    [ "$key" = Right ] && key=Left || key=Right
done
report "walking" "$t0" "$x0" "$w0"

t0=$(cpu_ticks) x0=$(cpu_ticks "$server") w0=$(now)
sleep "$seconds"
report "standing" "$t0" "$x0" "$w0"
