#!/bin/sh
# Compiles a one-line file that includes HEADER, seen from the include directories DIR... as a
# file of one layer sees them. EXPECT "found" passes when it compiles; "hidden" passes only when
# the compiler stops because it cannot find HEADER.
#   includes.sh COMPILER found|hidden HEADER DIR...
set -u
[ $# -ge 3 ] || { echo "usage: includes.sh COMPILER found|hidden HEADER DIR..." >&2; exit 2; }
compiler=$1 expect=$2 header=$3
shift 3
flags=
for dir in "$@"; do flags="$flags -I$dir"; done
out=$(printf '#include "%s"\n' "$header" |
      $compiler -std=c++20 -fsyntax-only $flags -x c++ - 2>&1)
status=$?
case $expect in
found)
    [ $status -eq 0 ] && exit 0
    printf '%s\n' "$out"
    echo "'$header' should be within reach but does not compile" >&2
    exit 1 ;;
hidden)
    # The include of HEADER itself must be the one not found: a header found whose own
    # includes are out of reach is within reach all the same.
    if [ $status -ne 0 ] && printf '%s\n' "$out" | grep '^<stdin>:1:' |
            grep -qF -e "$header: No such file" -e "'$header' file not found"; then
        exit 0
    fi
    printf '%s\n' "$out"
    echo "'$header' should be out of reach of this layer" >&2
    exit 1 ;;
*)
    echo "includes.sh: expected 'found' or 'hidden', not '$expect'" >&2
    exit 2 ;;
esac
