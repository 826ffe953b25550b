#!/usr/bin/env bash
# Configures and builds into build/ (or $J9_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${J9_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
if ! cmake --build "$BUILD_DIR" -j"$(nproc)"; then
  # A header added to a folder after its first build can escape moc in an incremental build
  # (the folders are globbed); regenerate the moc output once and try again.
  echo "build failed; regenerating moc output and retrying once" >&2
  find "$BUILD_DIR" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build "$BUILD_DIR" -j"$(nproc)"
fi
