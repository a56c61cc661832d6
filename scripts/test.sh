#!/usr/bin/env bash
# Sets up what is missing, builds the host programs and the cartridge image, and runs the whole
# test suite: unit and end-to-end tests under CTest, then the checks in the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset host >/dev/null
cmake --build build
cmake --preset cartridge >/dev/null
cmake --build build-cart
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ -x tests/emulator/run.sh ]; then
    tests/emulator/run.sh build-cart build
fi
