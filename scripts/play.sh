#!/usr/bin/env bash
# Sets up what playing needs, builds the two host programs and plays: in a window when there is a
# display, else headless, writing pictures of the title page and a short walk. The cartridge's
# toolchain, the emulator and the test libraries come with scripts/test.sh, not here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
echo "play: configuring the host build in build/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --preset host >"$log" 2>&1; then
    cat "$log" >&2
    echo "play: configuring failed" >&2
    exit 1
fi
echo "play: building the desktop program and the headless runner"
if ! cmake --build build --target plinthwaveorchid plinthwaveorchid-headless; then
    echo "play: the build failed (its errors are above)" >&2
    exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/host/desktop/plinthwaveorchid "$@"
fi
out=build/pictures
mkdir -p "$out"
echo "No display: playing headless with tests/data/walk.keys; pictures in $out/"
build/plinthwaveorchid-headless --keys tests/data/walk.keys --shot 30 --shot 120 --shot 400 --out "$out"
