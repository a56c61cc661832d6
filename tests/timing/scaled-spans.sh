#!/usr/bin/env bash
# Plays each key script with the cost model unscaled and scaled by each factor, and compares
# where the game took its key samples and flipped its page, refresh by refresh (scaled_spans.cpp).
#   scaled-spans.sh SCALED_SPANS "FACTOR ..." SCRIPT... [-- OPTION...]
# The options after -- go to every run (--extra-lines N). Exit code 0 when every run
# matches, 1 at the first that differs (its first differing refreshes shown), 2 on a fault.
set -euo pipefail
tool=$1 factors=$2
shift 2
scripts=() options=()
while (($#)) && [[ $1 != -- ]]; do scripts+=("$1"); shift; done
(($#)) && shift && options=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "${scripts[@]}"; do
    "$tool" --keys "$script" "${options[@]}" >"$work/unscaled" || exit 2
    for factor in $factors; do
        "$tool" --keys "$script" --scale "$factor" "${options[@]}" >"$work/scaled" || exit 2
        if ! cmp -s "$work/unscaled" "$work/scaled"; then
            echo "$(basename "$script") at $factor: key samples or flips in other refreshes:"
            # Through a file: head leaving early would end diff by a broken pipe.
            diff "$work/unscaled" "$work/scaled" >"$work/diff" || true
            head -6 "$work/diff"
            exit 1
        fi
        echo "$(basename "$script") at $factor: $(grep -c sample "$work/scaled") refreshes with" \
            "a key sample and $(grep -c flip "$work/scaled") flips, as unscaled"
    done
done
