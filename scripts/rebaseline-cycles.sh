#!/usr/bin/env bash
# Rewrites tests/timing/long-walk.cycles, the cycles the program works in each refresh of a long
# game, from the current build, after a change to the cost model or to what the game does each
# frame has been judged right. `git diff --stat` then shows how much of the table moved.
# usage: scripts/rebaseline-cycles.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset host >/dev/null
cmake --build build --target cycle-check
build/tests/cycle-check --keys tests/timing/long-walk.keys --table tests/timing/long-walk.cycles \
    --update
