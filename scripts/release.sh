#!/usr/bin/env bash
# Builds a release from scratch into dist/: the Debian package of the game, the archive for
# flash-cart users, the bare cartridge image, and SHA256SUMS over the three.
#   scripts/release.sh
# Builds in build-release/ and build-release-cart/, both made afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
[ -z "$(git status --porcelain 2>/dev/null)" ] ||
    echo "release: warning: the working tree has changes that are not committed"

host=build-release cart=build-release-cart
rm -rf "$host" "$cart" dist
# Warnings fail the release as they fail the test builds.
cmake --preset cartridge -B "$cart" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$cart"
cmake --preset host -B "$host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DNDS_CARTRIDGE_DIR="$PWD/$cart" >/dev/null
cmake --build "$host"
scripts/pack-release.sh "$host" dist
echo "release in dist/:"
ls -l dist
