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
cmake --preset cartridge -B "$cart" >/dev/null
cmake --build "$cart"
cmake --preset host -B "$host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DNDS_CARTRIDGE_DIR="$PWD/$cart" >/dev/null
cmake --build "$host"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$host/CMakeCache.txt")

mkdir -p dist/cpack
for generator in DEB ZIP; do
    (cd "$host" && cpack -G "$generator" -B "$OLDPWD/dist/cpack" >/dev/null)
done
mv "dist/cpack/plinthwaveorchid_${version}_"*.deb "dist/cpack/plinthwaveorchid-$version-nds.zip" dist/
rm -rf dist/cpack
cp "$cart/plinthwaveorchid.nds" "dist/plinthwaveorchid-$version.nds"
(cd dist && sha256sum -- *.deb *.zip *.nds >SHA256SUMS)
echo "release $version in dist/:"
ls -l dist
