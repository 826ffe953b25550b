#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors (the configuration tools/run-server.sh
# uses too), and runs every test under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD_DIR=${J9_BUILD_DIR:-build} bash tools/build.sh -DJ9_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${J9_BUILD_DIR:-build}" --output-on-failure -j"${J9_JOBS:-$(nproc)}" "$@"
