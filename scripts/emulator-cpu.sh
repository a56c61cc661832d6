#!/usr/bin/env bash
# CPU seconds over wall seconds of Debian's emulator running the cartridge image on its title
# page for SECONDS (default 10), under a private Xvfb display. Prints one line.
#   scripts/emulator-cpu.sh [SECONDS] [IMAGE]
set -euo pipefail
seconds=${1:-10}
image=${2:-build-cart/plinthwaveorchid.nds}
[ -f "$image" ] || { echo "emulator-cpu: no image $image (scripts/build-cartridge.sh)" >&2; exit 2; }
display=:$(( 200 + RANDOM % 300 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill -9 $xvfb ${emulator:-} 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/games/desmume-cli --disable-sound "$image" \
    >/dev/null 2>&1 &
emulator=$!
sleep 2  # past its start-up
ticks() { awk '{print $14 + $15}' "/proc/$emulator/stat"; }
t0=$(ticks); w0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); w1=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v w0="$w0" -v w1="$w1" \
    'BEGIN { printf "emulator, title page: %.3f CPU s over %.2f s wall = %.1f%% of a core\n", t / hz, w1 - w0, 100 * t / hz / (w1 - w0) }'
