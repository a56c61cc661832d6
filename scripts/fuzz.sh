#!/usr/bin/env bash
# Runs each fuzz target for a bounded time (default 60 s each) and keeps any input that broke a
# check in tests/fuzz/regressions/<target>/, where the test suite replays it. Each target's
# corpus is kept between runs in build-fuzz/corpus/<target>/; libFuzzer's final statistics
# (runs, coverage) are printed per target.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh fuzz || exit 2
cmake --preset fuzz >/dev/null && cmake --build build-fuzz >/dev/null || exit 2
status=0
for binary in build-fuzz/tests/fuzz/fuzz_*; do
    target=${binary##*/fuzz_}
    # The corpus grows from run to run in the build tree; the kept regressions seed it.
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus" "tests/fuzz/regressions/$target"
    work=$(mktemp -d)
    "$binary" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 \
        -artifact_prefix="$work/" "$corpus" "tests/fuzz/regressions/$target" >"$work/log" 2>&1
    found=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \))
    # libFuzzer's last status line ("#N DONE cov: C ft: F corp: K/S ...") and final statistics.
    last=$(grep -E '^#[0-9]+' "$work/log" | tail -1)
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$work/log" | awk '{print $2}')
    rate=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$work/log" | awk '{print $2}')
    cov=$(grep -o 'cov: [0-9]*' <<<"$last" | awk '{print $2}')
    ft=$(grep -o 'ft: [0-9]*' <<<"$last" | awk '{print $2}')
    corp=$(grep -o 'corp: [0-9]*' <<<"$last" | awk '{print $2}')
    stats="runs ${runs:-?} (${rate:-?}/s), coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?} inputs"
    if [ -n "$found" ]; then
        cp $found "tests/fuzz/regressions/$target/"
        echo "fuzz_$target: FOUND $(echo "$found" | wc -l) failing input(s), kept in tests/fuzz/regressions/$target/; $stats"
        status=1
    else
        echo "fuzz_$target: clean after ${seconds}s: $stats"
    fi
    rm -rf "$work"
done
exit $status
