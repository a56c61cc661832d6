#!/usr/bin/env bash
# Files planted beside what the programs write are left as they were: the lock and the clean-up
# touch only the program's own files.
# - A hard link to notes.txt, or a file with text, at the recording's lock (.f.keys.lock): the
#   recording is made (exit 0) and the file keeps its data.
# - One writer: while A records a.keys, B's --record .a.keys.lock and C's --record a.keys are
#   refused (exit 2), C's message naming A's process.
# - Temporary files the program did not leave (another user's, another program's, root's in a
#   group-writable folder under a run as nobody, one locked by a process outside the pid
#   namespace the run is in) are kept; the user's own left-over of the file saved is removed,
#   even by a run that saves nothing.
# - C1 controls in a key script and in keys.conf come out escaped on stderr.
# The cases of another user and another pid namespace need root (setpriv, unshare); run by
# anyone else they are left out, and the script says so.
# usage: tests/files/planted.sh BUILD_DIR
set -u
build=${1:?usage: planted.sh BUILD_DIR}
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
work=$(mktemp -d)
a_pid="" holder_pid=""
cleanup() {
    stop a_pid holder_pid
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../checks.sh"
chmod 755 "$work"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
printf 'clock 12:34:56\n40-45 START\n60-100 RIGHT\n' >"$work/walk.keys"
chmod 644 "$work/walk.keys"
mkdir -m 777 "$work/shots"
root=false
[ "$(id -u)" -eq 0 ] && root=true
$root || echo "not root: the cases of another user and another pid namespace are left out"

# record FILE [PREFIX...]: a short headless replay that records to FILE, run after PREFIX.
record() {
    local file=$1
    shift
    "$@" "${no_display[@]}" timeout 60 "$game" --headless --replay "$work/walk.keys" \
        --refreshes 120 --screenshot-dir "$work/shots" --record "$file" >"$work/out" 2>"$work/err"
}
seen() { stat -c '%i %s %U %a' "$1" && sha256sum <"$1"; }
as_nobody=(setpriv --reuid=nobody --regid="$(id -gn nobody 2>/dev/null)" --clear-groups)

# A hard link to another file, and a file with text, at the lock's name.
d=$work/lock && mkdir "$d"
echo "my notes" >"$d/notes.txt"
ln "$d/notes.txt" "$d/.f.keys.lock"
echo 1 >"$d/.g.keys.lock"
notes=$(seen "$d/notes.txt") text=$(seen "$d/.g.keys.lock")
for name in f g; do
    record "$d/$name.keys" || fail "a file at .$name.keys.lock: exit code $?: $(cat "$work/err")"
    grep -q '^end 120' "$d/$name.keys" || fail "a file at .$name.keys.lock: no recording"
done
[ "$(seen "$d/notes.txt")" = "$notes" ] || fail "notes.txt, hard-linked at the lock, changed"
[ "$d/notes.txt" -ef "$d/.f.keys.lock" ] || fail "the hard link at the lock's name is gone"
[ "$(seen "$d/.g.keys.lock")" = "$text" ] || fail "the file at .g.keys.lock changed"

# One writer at a time, whatever name the second one gives.
d=$work/one && mkdir "$d"
"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --long-run \
    --refreshes 100000000 --screenshot-dir "$work/shots" --record "$d/a.keys" >/dev/null 2>&1 &
a_pid=$!
held() { [ -e "$d/.a.keys.lock" ] && ! flock -n "$d/.a.keys.lock" true; }
until_true 30 held || fail "A's lock is not held"
lock=$(seen "$d/.a.keys.lock")
record "$d/.a.keys.lock"
rc=$?
[ "$rc" -eq 2 ] || fail "B, --record .a.keys.lock: exit code $rc, want 2"
grep -qF "kept for the program's own lock and temporary files" "$work/err" ||
    fail "B: stderr does not say: $(cat "$work/err")"
record "$d/a.keys"
rc=$?
[ "$rc" -eq 2 ] || fail "C, --record a.keys while A runs: exit code $rc, want 2"
grep -qF "is being written by another running instance (process $a_pid)" "$work/err" ||
    fail "C: stderr does not name A ($a_pid): $(cat "$work/err")"
[ "$(seen "$d/.a.keys.lock")" = "$lock" ] || fail "A's lock changed"
kill -TERM "$a_pid"
wait "$a_pid"
a_pid=""
grep -q '^end [0-9]' "$d/a.keys" || fail "A's recording is not complete"
[ ! -e "$d/.a.keys.lock" ] || fail "A's lock, which A made, is left"

# Temporary files: what is not the user's own left-over of the file saved is kept.
d=$work/tmp && mkdir "$d"
echo other >"$d/.f.keys.tmp-4000000-3"   # the form this program once gave its own
echo other >"$d/.notes.txt.tmp-4000000-3"  # another program's, for another file
echo mine >"$d/.f.keys.tmp-5"              # the user's own left-over: removed at start
kept=(".f.keys.tmp-4000000-3" ".notes.txt.tmp-4000000-3")
if $root; then
    echo other >"$d/.f.keys.tmp-0" && chown nobody "$d/.f.keys.tmp-0"
    kept+=(".f.keys.tmp-0")
fi
before=$(for f in "${kept[@]}"; do seen "$d/$f"; done)
# A run that saves nothing (refused for want of a display) still clears its own left-over.
"${no_display[@]}" "$game" --record "$d/f.keys" >/dev/null 2>&1
[ ! -e "$d/.f.keys.tmp-5" ] || fail "the user's own left-over survives a start"
record "$d/f.keys" || fail "recording beside planted files: exit code $?: $(cat "$work/err")"
[ "$(for f in "${kept[@]}"; do seen "$d/$f"; done)" = "$before" ] ||
    fail "a planted temporary file changed: $(ls -la "$d")"

# The runner's --out: another user's file at a picture's temporary name is kept.
if $root; then
    d=$work/pictures && mkdir "$d"
    echo other >"$d/.refresh-9.png.tmp-0" && chown nobody "$d/.refresh-9.png.tmp-0"
    echo mine >"$d/.refresh-9.png.tmp-1"
    "$runner" --refreshes 10 --out "$d" >/dev/null 2>"$work/err" || fail "runner: $(cat "$work/err")"
    [ "$(cat "$d/.refresh-9.png.tmp-0")" = other ] || fail "--out: another user's file removed"
    [ ! -e "$d/.refresh-9.png.tmp-1" ] || fail "--out: the user's own left-over kept"
fi

# Root's file in a group-writable folder, under a run as nobody.
if $root; then
    d=$work/group && mkdir -m 775 "$d" && chgrp "$(id -gn nobody)" "$d"
    echo root >"$d/.f.keys.tmp-0"
    echo root >"$d/.notes.txt.tmp-4000000-3"
    record "$d/f.keys" "${as_nobody[@]}" || fail "as nobody: exit code $?: $(cat "$work/err")"
    for f in .f.keys.tmp-0 .notes.txt.tmp-4000000-3; do
        [ "$(cat "$d/$f" 2>/dev/null)" = root ] || fail "as nobody: root's $f removed"
    done
fi

# A temporary file locked by a writer outside the pid namespace a run is in.
if $root && unshare --pid --fork --mount-proc true 2>/dev/null; then
    d=$work/ns && mkdir "$d"
    # One process that holds the lock (a shell that becomes sleep), so that ending it ends the lock.
    sh -c 'exec 9>>"$1" && flock 9 && exec sleep 600' _ "$d/.f.keys.tmp-2" </dev/null >/dev/null 2>&1 &
    holder_pid=$!
    until_true 30 sh -c '! flock -n "$1" true' _ "$d/.f.keys.tmp-2" || fail "no lock held"
    # And a file named after that running process, as this program once named its own.
    echo running >"$d/.f.keys.tmp-$holder_pid-0"
    record "$d/f.keys" unshare --pid --fork --mount-proc ||
        fail "in a pid namespace: exit code $?: $(cat "$work/err")"
    for f in .f.keys.tmp-2 ".f.keys.tmp-$holder_pid-0"; do
        [ -e "$d/$f" ] || fail "in a pid namespace: $f of a process running outside it removed"
    done
    stop holder_pid
elif $root; then
    echo "another pid namespace: not tried (unshare --pid is not allowed here)"
fi

# C1 controls from a key script and from keys.conf: escaped on stderr.
c1=$'\xc2\x9b2J\x9b31m\xc2\x9d0;t\x9c'
want='\xc2\x9b2J\x9b31m\xc2\x9d0;t\x9c'
printf '1 A%s\n' "$c1" >"$work/c1.keys"
"$runner" --keys "$work/c1.keys" --out "$work/shots" >/dev/null 2>"$work/err"
grep -qF "$want" "$work/err" || fail "key script: C1 not escaped: $(od -c "$work/err" | head)"
mkdir -p "$work/cfg/plinthwaveorchid"
printf 'A = X%s\n' "$c1" >"$work/cfg/plinthwaveorchid/keys.conf"
env "${no_display[@]}" XDG_CONFIG_HOME="$work/cfg" "$game" --help >/dev/null 2>"$work/err"
grep -qF "$want" "$work/err" || fail "keys.conf: C1 not escaped: $(od -c "$work/err" | head)"
for file in "$work/err"; do
    ! LC_ALL=C grep -q $'[\x80-\x9f]' <(LC_ALL=C sed 's/\\x[0-9a-f][0-9a-f]//g' "$file") ||
        fail "a raw byte from 0x80 to 0x9f on stderr"
done

finish
