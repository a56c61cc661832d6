#!/usr/bin/env bash
# Fails, naming each file and line, when a C or C++ file of the tree is not as `clang-format`
# with the tree's .clang-format writes it. `clang-format -i FILE` fixes one.
#   scripts/check-format.sh [DIR]    DIR defaults to the source tree; build directories and
#                                     installed node modules are not ours and are skipped
set -euo pipefail
root=${1:-$(dirname "$0")/..}
find "$root" -mindepth 1 \( -name .git -o -name 'build*' -o -name node_modules \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0 |
    xargs -0 -r clang-format --dry-run -Werror
