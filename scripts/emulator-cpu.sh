#!/usr/bin/env bash
# CPU seconds over wall seconds of Debian's emulator running the cartridge image on its title
# page for SECONDS (default 10), under a private Xvfb display. Prints one line; on a fault, a
# line saying what went wrong and exit code 1 (2 for bad arguments).
#   scripts/emulator-cpu.sh [SECONDS] [IMAGE]
set -uo pipefail
seconds=${1:-10}
image=${2:-build-cart/plinthwaveorchid.nds}
emulator=/usr/games/desmume-cli
fault() { echo "emulator-cpu: $*" >&2; exit 1; }
. "$(dirname "$0")/../tests/checks.sh"
[[ "$seconds" =~ ^[1-9][0-9]{0,3}$ ]] || { echo "emulator-cpu: SECONDS wants 1 to 9999, got '$seconds'" >&2; exit 2; }
[ -f "$image" ] || { echo "emulator-cpu: no image $image (scripts/build-cartridge.sh)" >&2; exit 2; }
[ -x "$emulator" ] || fault "no $emulator (scripts/setup.sh test installs it)"

work=$(mktemp -d)
xvfb_pid="" emulator_pid=""
cleanup() {
    # A plain kill lets Xvfb remove its lock and socket; waiting lets each go before the next.
    stop emulator_pid xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT

# Both Xvfb and the emulator run under `timeout`, so that they end even if this script is killed.
limit=$((seconds + 60))
start_xvfb 1024x768 "$work" "$limit"

# The emulator's own process id comes from the shell that becomes it.
SDL_AUDIODRIVER=dummy timeout "$limit" \
    bash -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$emulator" --disable-sound "$image" \
    >"$work/emulator.log" 2>&1 &
emulator_pid=$!  # timeout's, which passes a kill on to the emulator
sleep 2  # past its start-up
measured=$(cat "$work/pid" 2>/dev/null)
ticks() { [ -n "$measured" ] && awk '{print $14 + $15}' "/proc/$measured/stat" 2>/dev/null; }
t0=$(ticks) w0=$(date +%s.%N)
[ -n "$t0" ] || fault "the emulator ended at start-up: $(tail -3 "$work/emulator.log")"
sleep "$seconds"
t1=$(ticks) w1=$(date +%s.%N)
[ -n "$t1" ] || fault "the emulator ended while measured: $(tail -3 "$work/emulator.log")"
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v w0="$w0" -v w1="$w1" \
    'BEGIN { printf "emulator, title page: %.3f CPU s over %.2f s wall = %.1f%% of a core\n", t / hz, w1 - w0, 100 * t / hz / (w1 - w0) }'
