#!/usr/bin/env bash
# The package check fails when a package the builds or tests need is taken off setup.sh's list,
# naming the package that would be missing and, when that one comes with another, that one too.
#   tests/packages/without.sh SOURCE_DIR REMOVED NAMED [COMES_WITH] -- CHECK_ARGUMENTS...
set -u
source=${1:?usage: without.sh SOURCE_DIR REMOVED NAMED [COMES_WITH] -- CHECK_ARGUMENTS...}
removed=$2 named=$3
comes_with=""
[ "$4" = "--" ] || { comes_with=$4; shift; }
shift 4
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$source/scripts/check-packages.py" --without "$removed" "$@" >"$out" 2>&1
rc=$?
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
[ "$rc" -eq 1 ] || fail "without $removed: exit code $rc, want 1"
grep -q "^check-packages: $named is needed but not installed by scripts/setup.sh " "$out" ||
    fail "without $removed: $named is not named"
[ -z "$comes_with" ] || grep -q "^    it comes with: .*\b$comes_with\b" "$out" ||
    fail "without $removed: $comes_with is not named as what brings $named"
[ "$status" -eq 0 ] || cat "$out"
exit "$status"
