#!/usr/bin/env bash
# Measures the web page (docs/performance.md): the size of what it loads, the time to its first
# frame, its real rate, and the CPU use of all of headless Chromium's processes on the title page,
# standing and walking against an empty page in the same run. Builds the site first; needs what
# scripts/setup.sh test installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset web >/dev/null
cmake --build --preset web --target site >/dev/null
SITE="$PWD/build-web/site" node tests/web/browser/measure.mjs
