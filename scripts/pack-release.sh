#!/usr/bin/env bash
# Packs a release from a host build directory (whose NDS_CARTRIDGE_DIR holds the cartridge
# image) into OUT_DIR: the Debian package, the archive for flash-cart users, the bare image,
# SHA256SUMS over the three, and screenshot.png, the picture the AppStream file names at the
# project's web address. The bare image keeps the name it has in the archive, so that the
# archive's README line `sha256sum -c SHA256SUMS --ignore-missing` finds it once unpacked.
#   scripts/pack-release.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "${1:?usage: pack-release.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: pack-release.sh BUILD_DIR OUT_DIR}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
image=$(cache NDS_CARTRIDGE_DIR)/plinthwaveorchid.nds
[ -f "$image" ] || { echo "pack-release: no cartridge image at $image" >&2; exit 1; }

mkdir -p "$out/cpack"
out=$(cd "$out" && pwd)
for generator in DEB ZIP; do
    (cd "$build" && cpack -G "$generator" -B "$out/cpack" >"$out/cpack/$generator.log" 2>&1) ||
        { cat "$out/cpack/$generator.log" >&2; exit 1; }
done
mv "$out/cpack/plinthwaveorchid_${version}_"*.deb "$out/cpack/plinthwaveorchid-$version-nds.zip" "$out/"
rm -rf "$out/cpack"
cp "$image" "$out/plinthwaveorchid.nds"
(cd "$out" && sha256sum -- *.deb *.zip *.nds >SHA256SUMS)
# Twice the screens' size, as the AppStream file says: a walk that ends beside a description.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$build/host/desktop/plinthwaveorchid" --headless --replay "$(dirname "$0")/../tests/data/walk.keys" \
    --screenshot-scale 2 --screenshot-dir "$shots" >/dev/null
mv "$shots"/refresh-*.png "$out/screenshot.png"
