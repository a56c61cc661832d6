#!/usr/bin/env bash
# The emulator checks run back to back while the machine is overloaded: busy loops (twice as
# many as there are cores unless LOOPS says otherwise) are started first and ended by their
# process ids as soon as the last run is over. Each run's output is kept, and the pictures and
# logs of a failed run too.
#
#   tests/emulator/under-load.sh BUILD_CART_DIR HOST_BUILD_DIR [RUNS [LOOPS]]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 BUILD_CART_DIR HOST_BUILD_DIR [RUNS [LOOPS]]" >&2; exit 2; }
cart=$1 host=$2 runs=${3:-20} loops=${4:-$((2 * $(nproc)))}
[[ $runs =~ ^[1-9][0-9]{0,2}$ && $loops =~ ^[0-9]{1,3}$ ]] ||
    { echo "$0: RUNS wants 1 to 999 and LOOPS 0 to 999" >&2; exit 2; }
out="$cart/emulator-under-load"
rm -rf "$out" && mkdir -p "$out"

since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

pids=()
stop_load() {
    [ ${#pids[@]} -eq 0 ] && return
    kill -KILL "${pids[@]}" 2>/dev/null
    wait "${pids[@]}" 2>/dev/null
    pids=()
}
trap stop_load EXIT
trap "exit 143" TERM INT
for ((i = 0; i < loops; i++)); do
    yes >/dev/null &
    pids+=($!)
done

passed=0
began=$EPOCHREALTIME
for ((r = 1; r <= runs; r++)); do
    start=$EPOCHREALTIME
    if "$here/run.sh" "$cart" "$host" >"$out/run-$r.txt" 2>&1; then
        verdict=passed
        passed=$((passed + 1))
    else
        verdict=FAILED
        cp -r "$cart/emulator-checks" "$out/run-$r"
    fi
    printf 'run %2d: %s in %5.1f s (load average %s)\n' "$r" "$verdict" \
        "$(since "$start")" "$(cut -d' ' -f1 /proc/loadavg)"
done
stop_load
printf '%d of %d runs passed with %d busy loops on %d cores, %.0f s in all (outputs in %s)\n' \
    "$passed" "$runs" "$loops" "$(nproc)" "$(since "$began")" "$out"
[ "$passed" -eq "$runs" ]
