#!/usr/bin/env bash
# Builds the cartridge image build-cart/plinthwaveorchid.nds (see docs/cartridge.md).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset cartridge
cmake --build build-cart
