#!/usr/bin/env bash
# Sets up what is missing, builds the host programs and plays: in a window when there is a
# display, else headless, writing pictures of the title page and a short walk.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset host >/dev/null
cmake --build build >/dev/null
if [ -x build/host/desktop/plinthwaveorchid ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/host/desktop/plinthwaveorchid "$@"
fi
out=build/pictures
mkdir -p "$out"
echo "No display: playing headless with tests/data/walk.keys; pictures in $out/"
build/plinthwaveorchid-headless --keys tests/data/walk.keys --shot 30 --shot 120 --shot 400 --out "$out"
