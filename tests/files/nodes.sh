#!/usr/bin/env bash
# What is not a plain file is never replaced. --record, --out and --screenshot-dir aimed at a
# character device, a named pipe, a socket or a symlink, or with one at the name of the picture
# they would write, are refused before the run (exit code 2, a line saying what is there), and
# the node is as it was (stat before and after). The devices are made here with mknod, a copy of
# the null device's numbers, never the machine's own in /dev: as root, a writer that replaced
# one would replace it for everyone. Run by root, each case runs as root and as an ordinary user
# (nobody, in a folder of its own); run by anyone else, as that user, without the device.
# --replay F --record F, and the same through another spelling, a hard link or a symlink: refused,
# F unchanged.
# usage: tests/files/nodes.sh BUILD_DIR
set -u
build=${1:?usage: nodes.sh BUILD_DIR}
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
. "$(dirname "$0")/../checks.sh"
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
printf 'clock 12:34:56\n40-45 START\n60-100 RIGHT\n' >"$work/walk.keys"
chmod 644 "$work/walk.keys"

if [ "$(id -u)" -eq 0 ]; then
    users=(root nobody)
    kinds=(device pipe socket symlink)
else
    users=("$(id -un)")
    kinds=(pipe socket symlink)
    echo "not root: each case as $(id -un), without a device (only root may make one)"
fi
# as USER COMMAND...: the command as that user (root runs it for anyone).
as() {
    local user=$1
    shift
    if [ "$user" = root ] || [ "$(id -u)" -ne 0 ]; then
        "$@"
    else
        setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups "$@"
    fi
}
seen() { stat -c '%F %i %t:%T %s %a %U' "$1"; }

# Each target: its name, where the node goes in the case's folder D, the command (with D in
# it) and what the refusal says.
targets=(
    'record|session.keys|"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --refreshes 120 --screenshot-dir "$d" --record "$d/session.keys"|not a regular file'
    'out folder|out|"$runner" --refreshes 120 --out "$d/out"|is not a directory'
    'out picture|refresh-119.png|"$runner" --refreshes 120 --out "$d"|not a regular file'
    'screenshot-dir folder|shots|"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --refreshes 120 --screenshot-dir "$d/shots"|is not a directory'
    'screenshot-dir picture|shots/refresh-119.png|"${no_display[@]}" "$game" --headless --replay "$work/walk.keys" --refreshes 120 --screenshot-dir "$d/shots"|not a regular file'
)
for user in "${users[@]}"; do
    for kind in "${kinds[@]}"; do
        for target in "${targets[@]}"; do
            IFS='|' read -r name node command want <<<"$target"
            d=$work/$user/$kind/${name// /-}
            mkdir -p "$(dirname "$d/$node")"
            make_node "$d/$node" "$kind" || die "cannot make a $kind at $d/$node"
            chown -R -h "$user" "$work/$user"
            before=$(seen "$d/$node")
            eval "argv=($command)"
            as "$user" timeout 60 "${argv[@]}" >"$work/out" 2>"$work/err"
            rc=$?
            what="as $user, $name at a $kind"
            [ "$rc" -eq 2 ] || fail "$what: exit code $rc, want 2: $(cat "$work/err")"
            grep -qF -- "$want" "$work/err" || fail "$what: stderr lacks '$want': $(cat "$work/err")"
            [ "$(seen "$d/$node")" = "$before" ] || fail "$what: was $before, now $(seen "$d/$node")"
        done
    done
done

# The recording made over the file being replayed, however it is named.
mkdir -p "$work/same/shots"
printf 'clock 12:34:56\n40-45 START\n60-100 RIGHT\nend 120\n' >"$work/same/walk.keys"
ln "$work/same/walk.keys" "$work/same/hard.keys"
ln -s walk.keys "$work/same/soft.keys"
sum=$(sha256sum <"$work/same/walk.keys")
for pair in walk:walk walk:./walk walk:hard walk:soft soft:walk hard:soft; do
    replay=$work/same/${pair%%:*}.keys record=$work/same/${pair#*:}.keys
    "${no_display[@]}" timeout 60 "$game" --headless --replay "$replay" --record "$record" \
        --screenshot-dir "$work/same/shots" >"$work/out" 2>"$work/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "--replay $replay --record $record: exit code $rc, want 2"
    grep -qF "is the file being replayed" "$work/err" ||
        fail "--replay $replay --record $record: stderr does not say: $(cat "$work/err")"
    [ "$(sha256sum <"$work/same/walk.keys")" = "$sum" ] || fail "$pair: the replayed file changed"
done
[ "$(ls -A "$work/same/shots")" = "" ] || fail "a refused replay wrote $(ls -A "$work/same/shots")"

finish
