#!/usr/bin/env bash
# Runs each fuzz target for a bounded time (default 60 s each) and keeps any input that broke a
# check in tests/fuzz/regressions/<target>/, where the test suite replays it.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq && $sudo apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi
cmake --preset fuzz >/dev/null && cmake --build build-fuzz >/dev/null || exit 2
status=0
for target in message keyscript args; do
    work=$(mktemp -d)
    build-fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=1024 \
        -artifact_prefix="$work/" "$work" >"$work/log" 2>&1
    found=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*')
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | tail -1)
    [ -z "$runs" ] && runs=$(grep -E '^#[0-9]+' "$work/log" | tail -1 | cut -d' ' -f1)
    if [ -n "$found" ]; then
        cp $found "tests/fuzz/regressions/$target/"
        echo "fuzz_$target: FOUND $(echo "$found" | wc -l) failing input(s), kept in tests/fuzz/regressions/$target/"
        status=1
    else
        echo "fuzz_$target: clean after ${seconds}s ($runs)"
    fi
    rm -rf "$work"
done
exit $status
