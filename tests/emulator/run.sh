#!/usr/bin/env bash
# End-to-end checks of the cartridge image in the emulator (see checks.py):
#   tests/emulator/run.sh BUILD_CART_DIR HOST_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec python3 -B "$here/checks.py" "$@"
