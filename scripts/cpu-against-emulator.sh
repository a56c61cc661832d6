#!/usr/bin/env bash
# The desktop build's CPU use against the emulator running our cartridge, in one run on this
# machine: 10 s of each on the title page (and the desktop's walking and standing too).
#   scripts/cpu-against-emulator.sh [HOST_BUILD_DIR [IMAGE]]
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=$(scripts/desktop-cpu.sh "${1:-build}")
emulator=$(scripts/emulator-cpu.sh 10 "${2:-build-cart/plinthwaveorchid.nds}")
echo "$desktop"
echo "$emulator"
title=$(echo "$desktop" | awk '/^title page/ { sub("%", "", $(NF-3)); print $(NF-3) }')
emu=$(echo "$emulator" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /%$/) { sub("%", "", $i); print $i } }')
awk -v d="$title" -v e="$emu" 'BEGIN { if (d > 0) printf "title page: the desktop uses %.0fx less than the emulator\n", e / d }'
