#!/usr/bin/env bash
# The release as scripts/pack-release.sh packs it, checked with the distribution's own tools:
# the launcher entry by desktop-file-validate, the AppStream file by appstreamcli --pedantic,
# the man pages by man --warnings, the .deb by lintian -I -E --pedantic (no errors; no other tag
# but those explained in docs/release.md, listed in lintian-explained.txt). The flash-cart archive's
# README line that checks the image is run as written, in a folder holding the unpacked archive
# and SHA256SUMS. Then the .deb is installed with the README's own line (apt-get resolves its
# declared dependencies), the game is started as the README says and its programs are run
# from where they were installed, and it is purged with the README's line again; nothing of it
# may be left on disk, even when a check fails. The install part needs root (or sudo without a
# password) and is skipped (exit code 77) when the package is installed already, so a player's
# copy is never touched. Runs on one machine take turns by a lock file.
# usage: tests/release/package-checks.sh BUILD_DIR
set -u
build=${1:?usage: package-checks.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$here/../..
. "$here/../checks.sh"
for tool in cpack dpkg-deb desktop-file-validate appstreamcli lintian man apt-get unzip sha256sum \
        Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
installed="" xvfb_pid="" game_pid=""
sudo=()
apt() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
cleanup() {
    stop game_pid xvfb_pid
    if [ -n "$installed" ]; then apt purge -y -qq plinthwaveorchid >/dev/null 2>&1; fi
    rm -rf "$work"
}
trap cleanup EXIT
# command_in FILE REGEX: the first text of FILE that REGEX matches: a command as a document
# tells the player to type it.
command_in() { grep -o -m1 -e "$2" "$1" | head -1 | sed 's/ *$//'; }
"$source_dir/scripts/pack-release.sh" "$build" "$work/dist" >"$work/pack.log" 2>&1 ||
    die "pack-release.sh: $(cat "$work/pack.log")"
deb=$(ls "$work"/dist/plinthwaveorchid_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || die "no .deb was packed: $(ls "$work/dist")"
dpkg-deb -x "$deb" "$work/root" || die "dpkg-deb cannot unpack $deb"
share=$work/root/usr/share
[ -f "$share/plinthwaveorchid/plinthwaveorchid.nds" ] || fail "the package lacks the cartridge image"
for size in 16 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x$size/apps/plinthwaveorchid.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] ||
        fail "no ${size}x$size icon"
done
for doc in README copyright changelog.gz; do
    [ -s "$share/doc/plinthwaveorchid/$doc" ] || fail "no $doc in /usr/share/doc/plinthwaveorchid"
done
grep -q '^License: Expat' "$share/doc/plinthwaveorchid/copyright" ||
    fail "the copyright file names no licence"
# Wayland sessions draw the window's title bar with a libdecor plugin.
[ "$(dpkg-deb -f "$deb" Recommends)" = "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1" ] ||
    fail "the .deb recommends '$(dpkg-deb -f "$deb" Recommends)', not the title bar's plugin"

# The flash-cart archive: the image, its README and the licence; the README's checksum line,
# run exactly as it is written, checks the image beside SHA256SUMS.
mkdir "$work/card"
unzip -q "$work"/dist/plinthwaveorchid-*-nds.zip -d "$work/card" || die "cannot unzip the archive"
[ "$(ls "$work/card" | tr '\n' ' ')" = "LICENSE.txt README.txt plinthwaveorchid.nds " ] ||
    fail "the archive holds: $(ls "$work/card")"
cmp -s "$work/card/LICENSE.txt" "$source_dir/LICENSE" || fail "the archive's LICENSE.txt is not LICENSE"
cp "$work/dist/SHA256SUMS" "$work/card/"
check_line=$(command_in "$work/card/README.txt" 'sha256sum .*')
(cd "$work/card" && bash -c "$check_line") >"$work/out" 2>&1 ||
    fail "the archive README's '$check_line' fails: $(cat "$work/out")"
grep -qx 'plinthwaveorchid.nds: OK' "$work/out" || fail "'$check_line' checked no image: $(cat "$work/out")"

# The ecosystem's validators.
desktop-file-validate "$share"/applications/*.desktop >"$work/out" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/out")"
[ ! -s "$work/out" ] || fail "desktop-file-validate says: $(cat "$work/out")"
appstreamcli validate --pedantic --no-net "$share"/metainfo/*.metainfo.xml >"$work/out" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/out")"
# The screenshot the AppStream file names, as the release makes it, at the size the file gives.
size=$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' \
    "$share"/metainfo/*.metainfo.xml)
[ "$(identify -format '%wx%h' "$work/dist/screenshot.png" 2>/dev/null)" = "$size" ] ||
    fail "the release's screenshot is not the AppStream file's $size"
for page in "$share"/man/man6/*.6.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/err" >/dev/null ||
        fail "man $page: exit code $?"
    [ ! -s "$work/err" ] || fail "man --warnings $(basename "$page"): $(cat "$work/err")"
done
[ "$(ls "$share"/man/man6/*.6.gz | wc -l)" -eq 2 ] || fail "want a man page for each program"
lintian -I -E --pedantic --tag-display-limit 0 "$deb" 2>/dev/null >"$work/lintian"
grep '^E: ' "$work/lintian" && fail "lintian finds errors"
while read -r severity _ tag _; do
    case $severity in [IPWX]:) ;; *) continue ;; esac
    grep -qx "$tag" "$here/lintian-explained.txt" || fail "lintian tag not explained: $severity $tag"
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

# The README's lines, typed as written in a folder holding dist/ (apt-get's questions answered
# yes); where root has no sudo, a stand-in for it runs the command as it is.
install_line=$(command_in "$source_dir/README.md" '^sudo apt-get install [^#]*')
run_line=$(command_in "$source_dir/README.md" '# then: .*') run_line=${run_line#\# then: }
purge_line=$(command_in "$source_dir/README.md" 'sudo apt-get purge [a-z]*')
[ -n "$install_line" ] && [ -n "$run_line" ] && [ -n "$purge_line" ] ||
    die "the README lacks its install, run or purge line"
mkdir "$work/bin"
if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null; then
    printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
    chmod +x "$work/bin/sudo"
fi
printf 'DPkg::Lock::Timeout "600";\n' >"$work/apt.conf"
as_written() {  # LINE: run in $work as a player would type it
    (cd "$work" && yes | PATH=$work/bin:$PATH APT_CONFIG=$work/apt.conf \
        DEBIAN_FRONTEND=noninteractive bash -c "$1")
}
installed=yes
as_written "$install_line" >"$work/apt.log" 2>&1 || die "'$install_line': $(tail -5 "$work/apt.log")"

# The game started as the README says, on a user's PATH (where /usr/games is), on a private X
# display: its window opens, and Escape closes it with exit code 0.
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)
start_xvfb 1024x768 "$work"
mkdir "$work/home"
(cd "$work/home" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
    PATH=${user_path:-/usr/bin:/bin:/usr/games} timeout 60 bash -c "$run_line" >"$work/run.log" 2>&1) &
game_pid=$!
window=$(game_window)
if [ -z "$window" ]; then
    fail "'$run_line' opened no window: $(cat "$work/run.log")"
else
    xdotool windowfocus --sync "$window" key Escape
    wait "$game_pid"
    rc=$?
    [ "$rc" -eq 0 ] || fail "'$run_line' then Escape: exit code $rc: $(cat "$work/run.log")"
fi
game_pid=""
stop xvfb_pid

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
# The installed README's pointer to the manual, typed as it is written there.
man_line=$(command_in /usr/share/doc/plinthwaveorchid/README 'man plinthwaveorchid')
(cd "$work" && MANPAGER=cat MANWIDTH=80 bash -c "$man_line") >"$work/out" 2>&1 &&
    grep -q 'EXIT STATUS' "$work/out" || fail "'$man_line' shows no manual: $(head -3 "$work/out")"

as_written "$purge_line" >"$work/apt.log" 2>&1 || fail "'$purge_line': $(tail -5 "$work/apt.log")"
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
