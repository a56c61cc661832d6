#!/usr/bin/env bash
# What the programs write, written safely, for each writer: the headless runner's pictures, the
# desktop's headless picture and its recording. A symlink planted at the name is refused before
# the run, neither replaced nor written through; a hard-linked file's other name keeps its data; on a full disk the old file
# survives, the error is reported and the exit code is not 0; nothing is left over. Output
# folders are checked before the run: an empty, missing or read-only one is refused at once
# (with a run so long that only a refusal before it ends in time). A run refused for want of a
# display leaves no recording behind; a headless replay stopped by SIGTERM writes its recording.
# The full disk is a 64 KiB tmpfs mounted here: as root, or else as root of a user namespace of
# its own. (A file size limit cannot stand in: the device model's memory banks are files of
# 128 KiB, larger than the files written.) Where neither is allowed, the full disk and read-only
# cases are left out, and the script says so.
# usage: tests/files/writes.sh BUILD_DIR
set -u
build=${1:?usage: writes.sh BUILD_DIR}
can_mount() {
    local at
    at=$(mktemp -d) || return 1
    mount -t tmpfs -o size=64k tmpfs "$at" 2>/dev/null && umount "$at"
    local ok=$?
    rmdir "$at"
    return $ok
}
if ! can_mount && [ -z "${WRITES_IN_NAMESPACE:-}" ] && unshare -rm true 2>/dev/null; then
    WRITES_IN_NAMESPACE=1 exec unshare -rm "$0" "$@"
fi
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../checks.sh"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
printf 'clock 12:34:56\n40-45 START\n60-100 RIGHT\n' >"$work/walk.keys"

# mount_tmpfs DIR [OPTIONS]: a 64 KiB tmpfs at DIR; false when mounting is not allowed.
mount_tmpfs() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=64k${2:+,$2}" tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}
full=$work/full
if mount_tmpfs "$full"; then
    echo "full disk: a 64 KiB tmpfs"
else
    full=""
    echo "full disk: not tried (mounting is not allowed here)"
fi

# Each writer: what it writes in DIR (FILE) and how (the command, with DIR and FILE in it).
writers=(
    'runner picture|refresh-119.png|"$runner" --refreshes 120 --shot 119 --out "$dir"'
    'desktop picture|refresh-119.png|"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --refreshes 120 --screenshot-dir "$dir"'
    'desktop recording|session.keys|"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --refreshes 120 --screenshot-dir "$work/elsewhere" --record "$dir/session.keys"'
)
mkdir -p "$work/elsewhere"
# run: the writer's command, for `dir` and `file`.
run() {
    local argv
    eval "argv=($command)"
    "${argv[@]}" >"$work/out" 2>"$work/err"
}
for writer in "${writers[@]}"; do
    IFS='|' read -r name file command <<<"$writer"

    # A symlink to a file outside, and one that leads nowhere: refused before the run (exit
    # code 2), neither written through nor replaced.
    for target in ../victim.txt ../nowhere/victim.txt; do
        dir=$work/$name/link && rm -rf "$dir" && mkdir -p "$dir"
        echo victim >"$work/$name/victim.txt"
        ln -s "$target" "$dir/$file"
        run
        rc=$?
        [ "$rc" -eq 2 ] || fail "$name, symlink to $target: exit code $rc, want 2"
        grep -qF "is a symbolic link, not a regular file" "$work/err" ||
            fail "$name, symlink to $target: stderr does not say: $(cat "$work/err")"
        [ "$(cat "$work/$name/victim.txt")" = victim ] || fail "$name: written through the symlink"
        [ ! -e "$work/$name/nowhere" ] || fail "$name: written through the symlink to nowhere"
        [ "$(readlink "$dir/$file")" = "$target" ] || fail "$name, symlink to $target: replaced"
    done

    # A hard link: the other name keeps its data.
    dir=$work/$name/hard && mkdir -p "$dir"
    echo other >"$work/$name/other.txt"
    ln "$work/$name/other.txt" "$dir/$file"
    run || fail "$name, hard link: exit code $?: $(cat "$work/err")"
    [ "$(cat "$work/$name/other.txt")" = other ] || fail "$name: written through the hard link"

    # A full disk: the old file survives, the fault is reported, nothing is left over.
    [ -n "$full" ] || continue
    dir=$full
    rm -rf "${dir:?}"/*
    echo "the old one" >"$dir/$file"
    dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null  # to the last block
    dd if=/dev/zero of="$dir/filler2" bs=1 2>/dev/null
    run && fail "$name, full disk: exit code 0"
    grep -qF "$file" "$work/err" || fail "$name, full disk: stderr does not say: $(cat "$work/err")"
    [ "$(cat "$dir/$file")" = "the old one" ] || fail "$name, full disk: the old file is lost"
    [ "$(ls -A "$dir" | grep -v -e '^filler' -e "^$file\$")" = "" ] ||
        fail "$name, full disk: left over: $(ls -A "$dir")"
done

# Output folders checked before the run: a run of 10^8 refreshes (asked for with --long-run)
# takes many minutes, a refusal a moment. Each ends with exit code 2 and a line naming the folder.
ro=$work/ro
mount_tmpfs "$ro" ro || { ro="" && echo "read-only folder: not tried"; }
touch "$work/plain-file"
long=100000000
refused() {  # NAME TEXT COMMAND...
    local name=$1 want=$2 rc
    shift 2
    timeout 60 "$@" >"$work/out" 2>"$work/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "$name: exit code $rc, want 2 (124: not refused before the run)"
    grep -qF -- "$want" "$work/err" || fail "$name: stderr lacks '$want': $(cat "$work/err")"
}
refused "runner, empty --out" "--out" "$runner" --long-run --refreshes "$long" --out ''
for folder in "$work/missing" "$work/plain-file" ${ro:+"$ro"}; do
    refused "runner, --out $folder" "$folder" "$runner" --long-run --refreshes "$long" --out "$folder"
    refused "desktop, --screenshot-dir $folder" "$folder" "${no_display[@]}" "$game" --headless \
        --replay "$work/walk.keys" --long-run --refreshes "$long" --screenshot-dir "$folder"
    refused "desktop, --record in $folder" "$folder" "${no_display[@]}" "$game" --headless \
        --replay "$work/walk.keys" --long-run --refreshes "$long" --screenshot-dir "$work/elsewhere" \
        --record "$folder/session.keys"
done

# A long headless replay ended by SIGTERM: it stops at the next refresh, writes its recording
# (complete, with its end line) and ends by the signal.
mkdir -p "$work/stopped"
"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --long-run --refreshes "$long" \
    --screenshot-dir "$work/elsewhere" --record "$work/stopped/session.keys" >/dev/null 2>&1 &
replay_pid=$!
# The game has its SIGTERM handler in place (bit 15 of SigCgt). The process is asked to be the
# game first: until its exec, the shell's child that starts it has the shell's own handler.
catches_term() {
    local mask
    [ "/proc/$replay_pid/exe" -ef "$game" ] &&
        mask=$(awk '/^SigCgt/ {print $2}' "/proc/$replay_pid/status" 2>/dev/null) &&
        [ $((16#${mask:-0} & 0x4000)) -ne 0 ]
}
until_true 20 catches_term || fail "a headless replay: no SIGTERM handler seen"
kill -TERM "$replay_pid"
wait "$replay_pid"
rc=$?
[ "$rc" -eq 143 ] || fail "a stopped headless replay: exit code $rc, want 143"
grep -q '^end [0-9]' "$work/stopped/session.keys" 2>/dev/null &&
    "$runner" --keys "$work/stopped/session.keys" --out "$work/elsewhere" >/dev/null ||
    fail "a stopped headless replay: no complete recording: $(cat "$work/stopped/session.keys" 2>&1)"

# A run refused for want of a display leaves nothing behind.
mkdir -p "$work/refused"
"${no_display[@]}" "$game" --record "$work/refused/new.keys" >/dev/null 2>&1
[ "$(ls -A "$work/refused")" = "" ] || fail "a refused run left $(ls -A "$work/refused")"

finish
