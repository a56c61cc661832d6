#!/usr/bin/env bash
# The golden check itself: a stored picture that differs makes the case fail and leaves the
# actual and a difference picture in the work directory; a missing one fails too; a faulty case
# list is a fault (exit 2); --update writes what is missing and then the case passes.
# usage: tests/golden/checker.sh GOLDEN_CHECK RUNNER
set -u
check=${1:?usage: checker.sh GOLDEN_CHECK RUNNER}
runner=${2:?usage: checker.sh GOLDEN_CHECK RUNNER}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../checks.sh"
# expect CODE NAME: golden-check over $work/list exits with CODE.
expect() {
    local want=$1 name=$2 rc
    "$check" --runner "$runner" --cases "$work/list/cases.txt" --work "$work/out" >"$work/log" 2>&1
    rc=$?
    [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, want $want: $(cat "$work/log")"
}

mkdir -p "$work/list" "$work/out"
cp "$here/whole-game.keys" "$work/list/"
echo "title whole-game.keys 30" >"$work/list/cases.txt"

cp "$here/second-round.png" "$work/list/title.png"
expect 1 "another picture"
grep -q "pixels differ" "$work/log" || fail "another picture: no count of pixels: $(cat "$work/log")"
for kind in actual diff; do
    [ -s "$work/out/title.$kind.png" ] || fail "another picture: no title.$kind.png written"
done

rm "$work/list/title.png"
expect 1 "no stored picture"
"$check" --runner "$runner" --cases "$work/list/cases.txt" --work "$work/out" --update >/dev/null
cmp -s "$work/list/title.png" "$here/title.png" || fail "--update: not the stored title page"
expect 0 "after --update"
[ ! -e "$work/out/title.diff.png" ] || fail "after --update: a stale difference picture stays"

echo "title ../whole-game.keys 30" >"$work/list/cases.txt"
expect 2 "a script outside the list's directory"

finish
