#!/usr/bin/env bash
# Sets up what is missing, checks the tree's format, builds the host programs, the cartridge
# image, the sanitizer build and the programs as the release builds them (whose stronger
# optimisation warns of what the others do not see) with warnings as errors, checks that
# setup.sh installs everything the builds and tests use, and runs the whole test suite under
# CTest: unit and end-to-end tests, the checks of the cartridge in the emulator, the web build
# against the native one, and the same suite once more built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/check-format.sh
for preset in host cartridge asan; do
    cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build --preset "$preset"
done
cmake --preset host -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-release
scripts/check-packages.py build build-cart build-asan
scripts/check-packages.py --play build
# The sanitizer build of the whole suite (ASan + UBSan), then the plain one with both emulators.
ctest --preset asan -j "$(nproc)" -E '^(emulator|melonds)\.'
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The web build, whose checks compare it with the native build above.
cmake --preset web -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset web
ctest --preset web -j "$(nproc)"
