#!/usr/bin/env bash
# Imagoria from exec to its finished load, under a virtual display, beside a single-threaded
# decode loop of the same pictures, and its peak memory; then a folder of progressive phone
# photos among small pictures beside djpeg -scale 1/8 of the same files on all processors
# (bench/bench_imagoria.cpp; djpeg comes with tools/install-bench-deps.sh).
#   tools/bench-viewer.sh [count] [runs]
#   tools/bench-viewer.sh phone [runs]      the phone folder only
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${J9_BUILD_DIR:-build}
J9_TARGETS="Imagoria bench_imagoria" bash tools/build.sh >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bench/bench_imagoria" "$@"
