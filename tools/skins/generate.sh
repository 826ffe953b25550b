#!/usr/bin/env bash
# Rebuilds the skin generator and redraws every picture of data/Bitmaps from its source.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${SKIN_BUILD_DIR:-build-skins}
cmake -S tools/skins -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" -j4
QT_QPA_PLATFORM=offscreen "$BUILD/skingen" data/Bitmaps
