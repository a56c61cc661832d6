#!/usr/bin/env bash
# The format gate fails on a misformatted file, naming it and no other, skips build directories
# and installed node modules, and passes once the file is formatted.
#   tests/style/format_gate.sh SOURCE_DIR
set -u
source=${1:?usage: format_gate.sh SOURCE_DIR}
fail() {
    echo "FAIL: $*"
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$source/.clang-format" "$work/"
mkdir -p "$work/source" "$work/build-x" "$work/web/node_modules/lib"
printf 'int twice(int x) { return 2 * x; }\n' >"$work/source/good.cpp"
printf 'int half( int x ){return x/2;}\n' >"$work/source/bad.h"
cp "$work/source/bad.h" "$work/build-x/generated.cpp"
cp "$work/source/bad.h" "$work/web/node_modules/lib/binding.c"

"$source/scripts/check-format.sh" "$work" >"$work/out" 2>&1
rc=$?
[ "$rc" -ne 0 ] || fail "a misformatted file passes"
grep -q 'source/bad.h:1:' "$work/out" || fail "the misformatted file is not named: $(cat "$work/out")"
! grep -q 'good.cpp' "$work/out" || fail "the formatted file is named"
! grep -q 'build-x' "$work/out" || fail "a build directory is checked"
! grep -q 'node_modules' "$work/out" || fail "an installed node module is checked"

printf 'int half(int x) { return x / 2; }\n' >"$work/source/bad.h"
"$source/scripts/check-format.sh" "$work" >"$work/out" 2>&1 || fail "a formatted tree fails: $(cat "$work/out")"
echo "format gate: all checks passed"
