#!/usr/bin/env bash
# Builds the web page into build-web/site/ (and the page in one file beside it):
#   scripts/build-web.sh
# then serve it with  python3 -m http.server --bind 127.0.0.1 --directory build-web/site
# or copy the folder to any static host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web
cmake --preset web >/dev/null
cmake --build --preset web --target site
echo "build-web/site/index.html (serve the folder); build-web/site/plinthwaveorchid-offline.html (opens from a file)"
