#!/usr/bin/env bash
# Rewrites the golden pictures in tests/golden/ from the current build, after a change to what
# the game shows has been judged right: all of them, or the cases named.
# usage: scripts/rebaseline.sh [CASE...]    then look at each rewritten picture before committing
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset host >/dev/null
cmake --build build --target golden-check plinthwaveorchid-headless
build/tests/golden/golden-check --runner build/plinthwaveorchid-headless \
    --cases tests/golden/cases.txt --work build/tests/golden --update "$@"
