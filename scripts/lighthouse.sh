#!/usr/bin/env bash
# Measures the built page (docs/performance.md): what a first visit moves, counted at the
# server, then Lighthouse's desktop and mobile presets, the four category scores and the layout
# shift of each run. A measurement, not a test: it builds nothing (build the web preset first),
# serves build-web/site on free loopback ports (scripts/lighthouse/site-server.mjs) and runs
# Lighthouse and the first visit, pinned by scripts/lighthouse/package-lock.json and installed
# there on first use, against the machine's Chromium. RUNS (default 3) runs of each preset, each run's figures and
# their medians printed; the reports land in build-web/lighthouse/.
#
#   scripts/lighthouse.sh [SITE_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
site="${1:-build-web/site}"
runs="${RUNS:-3}"
chrome="${CHROME_PATH:-/usr/bin/chromium}"
[ -f "$site/index.html" ] || { echo "lighthouse: no $site/index.html: build the web preset first" >&2; exit 2; }
[ -x "$chrome" ] || { echo "lighthouse: no Chromium at $chrome (scripts/setup.sh installs it)" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]?$ ]] || { echo "lighthouse: RUNS must be a whole number from 1 to 99" >&2; exit 2; }

tools=scripts/lighthouse
if [ ! -f "$tools/node_modules/.package-lock.json" ] ||
   [ "$tools/package-lock.json" -nt "$tools/node_modules/.package-lock.json" ]; then
    (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi

CHROME_PATH="$chrome" node "$tools/first-visit.mjs" "$site"

out=build-web/lighthouse
mkdir -p "$out"
log="$(mktemp)"
node "$tools/serve.mjs" "$site" >"$log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
    url="$(head -n 1 "$log")"
    [ -n "$url" ] && break
    kill -0 "$server" 2>/dev/null || { echo "lighthouse: the server did not start" >&2; exit 1; }
    sleep 0.1
done
[ -n "$url" ] || { echo "lighthouse: the server gave no address" >&2; exit 1; }
echo "lighthouse: $site at $url, $runs runs of each preset"

for preset in desktop mobile; do
    flags=()
    [ "$preset" = desktop ] && flags=(--preset=desktop)
    reports=()
    for run in $(seq "$runs"); do
        reports+=("$out/$preset-$run.json")
        CHROME_PATH="$chrome" "$tools/node_modules/.bin/lighthouse" "$url" "${flags[@]}" \
            --only-categories=performance,accessibility,best-practices,seo \
            --output=json --output-path="${reports[-1]}" --quiet \
            --chrome-flags="--headless=new --no-sandbox --disable-gpu"
    done
    node "$tools/scores.mjs" "$preset" "${reports[@]}"
done
