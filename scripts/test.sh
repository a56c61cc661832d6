#!/usr/bin/env bash
# Sets up what is missing, builds the host programs and the cartridge image, and runs the whole
# test suite under CTest: unit and end-to-end tests, the checks of the cartridge in the emulator,
# the web build against the native one, and the same suite once more built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset host >/dev/null
cmake --build build
cmake --preset cartridge >/dev/null
cmake --build build-cart
# The sanitizer build of the whole suite (ASan + UBSan), then the plain one with the emulator.
cmake --preset asan >/dev/null
cmake --build build-asan
ctest --preset asan -j "$(nproc)" -E '^emulator\.'
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The web build, whose checks compare it with the native build above.
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web -j "$(nproc)"
