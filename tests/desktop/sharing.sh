#!/usr/bin/env bash
# Windows that share a folder or a file, each game on a private Xvfb display, keys by xdotool:
# - two windows (pictures at scale 1 and 2) press F12 at the same moments, five times each, into
#   one folder: ten distinct paths printed, ten files, each the size its window asked for;
# - F12 where the picture's name is already taken by a character device (root only), a named
#   pipe, a socket or a symlink: the picture takes another name and each node is as it was;
#   the same for an ordinary user (nobody) when run by root;
# - a second window recording to the file a running one records to (by another spelling too)
#   refuses at start; once the first has ended the file may be recorded again;
# - a node at the settings file's name: the window plays, says the settings cannot be saved,
#   and leaves the node and the folder as they were (but for the lock file settings.lock);
# - with the disk full (a 64 KiB tmpfs, root only), the failing save is reported once when it
#   starts to fail and once at the end, however many saves fail between.
# The waits are bounds that only a hang comes near.
# usage: tests/desktop/sharing.sh BUILD_DIR
set -u
build=${1:?usage: sharing.sh BUILD_DIR}
game=$build/host/desktop/plinthwaveorchid
work=$(mktemp -d)
chmod 755 "$work"
. "$(dirname "$0")/../checks.sh"
need_tools sharing Xvfb xdotool identify
xvfb_pids=() game_pids=() mounted=""
declare -A game_of  # each name's game
settings_option=(--no-settings)
cleanup() {
    for pid in "${game_pids[@]}" "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${game_pids[@]}" "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null; done
    [ -z "$mounted" ] || umount "$mounted"
    rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
root=false
[ "$(id -u)" -eq 0 ] && root=true

# display NAME: a new Xvfb display (Xvfb picks its number and writes it to fd 3) for at most
# 170 s; its number goes to $work/NAME.display. It does not reset when its last client leaves,
# which would refuse a client that connects meanwhile (see start_xvfb).
display() {
    timeout 170 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
    xvfb_pids+=($!)
    until_true 10 test -s "$work/$1.display" || die "Xvfb did not start: $(cat "$work/$1.xvfb.log")"
}
on() { DISPLAY=:$(cat "$work/$1.display") "${@:2}"; }
# start NAME USER ARGS...: the game as USER on display NAME, output in $work/NAME.out and .err;
# waits for its window and focuses it. The settings are neither read nor written (the user's
# own are not touched) unless a case sets `settings_option` to ().
start() {
    local name=$1 user=$2
    shift 2
    local as=()
    [ "$user" = root ] || [ "$user" = "$(id -un)" ] ||
        as=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
    display "$name"
    on "$name" "${as[@]}" timeout -k 10 160 "$game" "${settings_option[@]}" --clock 12:34:56 "$@" \
        >"$work/$name.out" 2>"$work/$name.err" &
    game_pids+=($!)
    game_of[$name]=$!
    until_true 20 on "$name" focus || die "$name: no window: $(cat "$work/$name.err")"
}
focus() {
    local window
    window=$(xdotool search --name '^plinthwaveorchid' | head -1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window"
}
pictures() { grep -c '\.png$' "$work/$1.out"; }
at_least() { [ "$(pictures "$1")" -ge "$2" ]; }
# quit NAME: Escape, and the game's exit code in rc.
quit() {
    local pid=${game_of[$1]}
    on "$1" xdotool key Escape
    wait "$pid"
    rc=$?
}

# Two windows, F12 at the same moments.
mkdir -p "$work/shared"
start one "$(id -un)" --screenshot-dir "$work/shared" --screenshot-scale 1
start two "$(id -un)" --screenshot-dir "$work/shared" --screenshot-scale 2
for round in 1 2 3 4 5; do
    on one xdotool key F12 &
    keys_one=$!
    on two xdotool key F12 &
    wait "$keys_one" $!
    until_true 10 at_least one "$round" && until_true 10 at_least two "$round" ||
        fail "round $round: no picture: $(cat "$work/one.err" "$work/two.err")"
done
paths=$(cat "$work/one.out" "$work/two.out" | grep '\.png$')
[ "$(sort -u <<<"$paths" | wc -l)" -eq 10 ] || fail "two windows: want 10 distinct paths: $paths"
[ "$(ls "$work/shared" | wc -l)" -eq 10 ] || fail "two windows: want 10 files: $(ls -A "$work/shared")"
for window in one:256x384 two:512x768; do
    while read -r path; do
        size=$(identify -format '%wx%h' "$path" 2>&1)
        [ "$size" = "${window#*:}" ] || fail "${window%%:*}: $path is $size, want ${window#*:}"
    done < <(grep '\.png$' "$work/${window%%:*}.out")
done
quit one && [ "$rc" -eq 0 ] || fail "one: exit code $rc"
quit two && [ "$rc" -eq 0 ] || fail "two: exit code $rc"

# F12 where the picture's name is taken by a node: in each folder, the name of every second of
# the next minute holds a node of the kind the second's number picks.
kinds=(pipe socket symlink)
$root && kinds+=(device)
seen() { for f in "$1"/*; do stat -c '%n %F %i %t:%T %s %a' "$f"; done; }
users=("$(id -un)")
$root && users+=(nobody)
for user in "${users[@]}"; do
    dir=$work/nodes-$user
    mkdir -p "$dir"
    chown "$user" "$dir"
    name=nodes-$user
    start "$name" "$user" --screenshot-dir "$dir"
    # The nodes once the window is up, however long that took: the minute is still to come.
    now=$(date +%s)
    for t in $(seq "$now" $((now + 60))); do
        make_node "$dir/plinthwaveorchid-$(date -d "@$t" +%Y%m%d-%H%M%S).png" "${kinds[t % ${#kinds[@]}]}"
    done
    chown -R -h "$user" "$dir"
    before=$(seen "$dir")
    for shot in 1 2 3 4; do
        on "$name" xdotool key F12
        until_true 10 at_least "$name" "$shot" || fail "$name: F12 wrote no picture: $(cat "$work/$name.err")"
    done
    quit "$name" && [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
    [ "$(seen "$dir" | grep -v ' regular file ')" = "$before" ] ||
        fail "$name: a node changed: $(diff <(echo "$before") <(seen "$dir" | grep -v ' regular file '))"
    while read -r path; do
        [ -f "$path" ] && [ ! -L "$path" ] && identify "$path" >/dev/null 2>&1 ||
            fail "$name: $path is not a picture"
    done < <(grep '\.png$' "$work/$name.out")
done

# Two windows recording to one file: the second refuses at start.
mkdir -p "$work/rec/shots"
ln -s rec "$work/rec-link"
start first "$(id -un)" --record "$work/rec/session.keys" --screenshot-dir "$work/rec/shots"
until_true 10 test -s "$work/rec/session.keys" || fail "first: no recording on disk"
for spelling in "$work/rec/session.keys" "$work/rec/./session.keys" "$work/rec-link/session.keys"; do
    on first timeout 20 "$game" --record "$spelling" --screenshot-dir "$work/rec/shots" \
        >"$work/second.out" 2>"$work/second.err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "second window, --record $spelling: exit code $rc, want 2"
    grep -qF "is being written by another running instance" "$work/second.err" ||
        fail "second window, --record $spelling: stderr does not say: $(cat "$work/second.err")"
done
quit first && [ "$rc" -eq 0 ] || fail "first: exit code $rc"
grep -q '^end [0-9]' "$work/rec/session.keys" || fail "first: the recording is not complete"
[ "$(ls -A "$work/rec")" = "$(printf 'session.keys\nshots')" ] || fail "left over: $(ls -A "$work/rec")"
start again "$(id -un)" --record "$work/rec/session.keys" --screenshot-dir "$work/rec/shots"
quit again && [ "$rc" -eq 0 ] || fail "again: exit code $rc: $(cat "$work/again.err")"

# The window's settings file as a node: the settings are not saved over it, and it is left.
settings_option=()
for kind in "${kinds[@]}"; do
    export XDG_CONFIG_HOME=$work/config-$kind
    mkdir -p "$XDG_CONFIG_HOME/plinthwaveorchid"
    settings=$XDG_CONFIG_HOME/plinthwaveorchid/settings.conf
    make_node "$settings" "$kind"
    before=$(seen "$XDG_CONFIG_HOME/plinthwaveorchid")
    start "settings-$kind" "$(id -un)" --screenshot-dir "$work/rec/shots"
    quit "settings-$kind" && [ "$rc" -eq 0 ] || fail "settings at a $kind: exit code $rc"
    grep -qF "the settings cannot be saved: cannot write '$settings': it is a" "$work/settings-$kind.err" ||
        fail "settings at a $kind: stderr does not say: $(cat "$work/settings-$kind.err")"
    # The folder as it was, but for the lock an open window holds (see place_lock.h).
    [ "$(seen "$XDG_CONFIG_HOME/plinthwaveorchid" | grep -v '/settings\.lock regular empty file ')" = "$before" ] ||
        fail "settings at a $kind: changed"
    unset XDG_CONFIG_HOME
done
settings_option=(--no-settings)

# A full disk: the failing save reported when it starts to fail and at the end.
if $root && mkdir -p "$work/full" && mount -t tmpfs -o size=64k tmpfs "$work/full"; then
    mounted=$work/full
    dd if=/dev/zero of="$work/full/filler" bs=4096 2>/dev/null
    dd if=/dev/zero of="$work/full/filler2" bs=1 2>/dev/null
    start full root --record "$work/full/session.keys" --screenshot-dir "$work/rec/shots"
    until_true 10 grep -q 'No space left' "$work/full.err" || fail "full disk: no message"
    # Each change of keys makes a save due a quarter of a second later.
    for _ in 1 2 3 4 5 6; do
        on full xdotool key --delay 0 Right
        sleep 0.5
    done
    quit full
    [ "$rc" -eq 1 ] || fail "full disk: exit code $rc, want 1"
    [ "$(grep -c 'No space left' "$work/full.err")" -eq 2 ] ||
        fail "full disk: want the message twice: $(cat "$work/full.err")"
else
    echo "full disk: not tried (only root may mount the small file system)"
fi

finish
