#!/usr/bin/env bash
# The package of the game, checked with the distribution's own tools: the launcher entry by
# desktop-file-validate, the AppStream file by appstreamcli, the man pages by man --warnings,
# the .deb by lintian (no errors; no warnings but those explained in docs/release.md, listed in
# lintian-explained.txt). Then the .deb is installed as a user would install it, with apt-get
# (which resolves its declared dependencies), its programs are run from where they were
# installed, and it is purged again; nothing of it may be left on disk, even when a check fails.
# The install part needs root (or sudo without a password) and is skipped (exit code 77) when
# the package is installed already, so a player's copy is never touched. Runs on one machine
# take turns by a lock file.
# usage: tests/release/package-checks.sh BUILD_DIR
set -u
build=${1:?usage: package-checks.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/../..
. "$here/../checks.sh"
for tool in cpack dpkg-deb desktop-file-validate appstreamcli lintian man apt-get; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
installed=""
sudo=()
apt() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
cleanup() {
    if [ -n "$installed" ]; then apt purge -y -qq plinthwaveorchid >/dev/null 2>&1; fi
    rm -rf "$work"
}
trap cleanup EXIT
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
    die "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/cpack/plinthwaveorchid_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || die "cpack made no .deb: $(cat "$work/cpack.log")"
dpkg-deb -x "$deb" "$work/root" || die "dpkg-deb cannot unpack $deb"
share=$work/root/usr/share
[ -f "$share/plinthwaveorchid/plinthwaveorchid.nds" ] || fail "the package lacks the cartridge image"
for size in 32 64 128 256; do
    icon=$share/icons/hicolor/${size}x$size/apps/plinthwaveorchid.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] ||
        fail "no ${size}x$size icon"
done

# The ecosystem's validators.
desktop-file-validate "$share"/applications/*.desktop >"$work/out" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/out")"
[ ! -s "$work/out" ] || fail "desktop-file-validate says: $(cat "$work/out")"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >"$work/out" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/out")"
for page in "$share"/man/man6/*.6.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/err" >/dev/null ||
        fail "man $page: exit code $?"
    [ ! -s "$work/err" ] || fail "man --warnings $(basename "$page"): $(cat "$work/err")"
done
[ "$(ls "$share"/man/man6/*.6.gz | wc -l)" -eq 2 ] || fail "want a man page for each program"
lintian --no-tag-display-limit "$deb" 2>/dev/null >"$work/lintian"
grep '^E: ' "$work/lintian" && fail "lintian finds errors"
while read -r severity _ tag _; do
    [ "$severity" = "W:" ] || continue
    grep -qx "$tag" "$here/lintian-explained.txt" || fail "lintian warning not explained: $tag"
done <"$work/lintian"

# Installed as a user would: apt-get resolves the dependencies the package declares. One run
# at a time on a machine: another run's purge must not pull the package away under this one.
exec 9>"${TMPDIR:-/tmp}/plinthwaveorchid-package-checks.lock"
flock -w 900 9 || die "another run of the package checks holds the lock"
if dpkg-query -W -f='${Status}' plinthwaveorchid 2>/dev/null | grep -q "ok installed"; then
    echo "package checks passed; plinthwaveorchid is installed already, so it is not installed again"
    exit $((failures > 0 ? 1 : 77))
fi
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "install skipped: needs root"; exit $((failures > 0 ? 1 : 77)); }
    sudo=(sudo -n)
fi
mapfile -t files < <(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$')
cp "$deb" "$work/plinthwaveorchid.deb"  # apt-get wants a path it can read as root
installed=yes
apt install -y -qq --no-install-recommends "$work/plinthwaveorchid.deb" >"$work/apt.log" 2>&1 ||
    die "apt-get install: $(tail -5 "$work/apt.log")"
game=/usr/games/plinthwaveorchid runner=/usr/games/plinthwaveorchid-headless
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$game" --version 2>&1)" = "plinthwaveorchid $version" ] ||
    fail "installed --version prints: $("$game" --version 2>&1)"
mkdir "$work/installed" "$work/built"
timeout 60 "$game" --headless --replay "$source_dir/tests/data/walk.keys" \
    --screenshot-dir "$work/installed" >"$work/out" 2>&1 || fail "installed headless run: $(cat "$work/out")"
timeout 60 "$build/host/desktop/plinthwaveorchid" --headless --replay "$source_dir/tests/data/walk.keys" \
    --screenshot-dir "$work/built" >/dev/null 2>&1
cmp -s "$work"/installed/*.png "$work"/built/*.png ||
    fail "the installed program's pictures differ from the build's"
timeout 60 "$runner" --keys "$source_dir/tests/data/walk.keys" --out "$work/installed" >"$work/out" 2>&1 ||
    fail "installed runner: $(cat "$work/out")"

apt purge -y -qq plinthwaveorchid >"$work/apt.log" 2>&1 || fail "apt-get purge: $(tail -5 "$work/apt.log")"
installed=""
! dpkg-query -W -f='${Status}' plinthwaveorchid 2>/dev/null | grep -q "ok installed" ||
    fail "still installed after purge"
for f in "${files[@]}"; do
    [ ! -e "$f" ] || fail "left behind: $f"
done
for d in /usr/share/plinthwaveorchid /usr/share/doc/plinthwaveorchid; do
    [ ! -e "$d" ] || fail "left behind: $d"
done

finish
