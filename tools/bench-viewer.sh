#!/usr/bin/env bash
# Imagoria from exec to its finished load, under a virtual display, beside a single-threaded
# decode loop of the same pictures, and its peak memory (bench/bench_imagoria.cpp).
#   tools/bench-viewer.sh [count] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${J9_BUILD_DIR:-build}
J9_TARGETS="Imagoria bench_imagoria" bash tools/build.sh >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bench/bench_imagoria" "$@"
