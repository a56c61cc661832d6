#!/usr/bin/env bash
# Every program, asked with --version, prints one line ending in the software's version and
# exits with 0.
# usage: tests/release/versions.sh VERSION PROGRAM...
set -u
version=${1:?usage: versions.sh VERSION PROGRAM...}
shift
. "$(dirname "$0")/../checks.sh"
for program in "$@"; do
    out=$(timeout 20 "$program" --version 2>&1)
    rc=$?
    if [ "$rc" -ne 0 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [ "${out##* }" != "$version" ]; then
        fail "$program --version: exit code $rc, printed: $out"
    fi
done
finish
