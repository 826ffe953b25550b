#!/usr/bin/env bash
# Configures and builds into build/ (or $J9_BUILD_DIR). Extra arguments go to cmake.
# J9_TARGETS (blank-separated) builds only those targets; without it everything is built,
# the tests and benchmarks too. J9_JOBS sets the parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${J9_BUILD_DIR:-build}
TARGET_ARGS=()
if [ -n "${J9_TARGETS:-}" ]; then
  read -r -a targets <<<"$J9_TARGETS"
  TARGET_ARGS=(--target "${targets[@]}")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
if ! cmake --build "$BUILD_DIR" -j"${J9_JOBS:-$(nproc)}" "${TARGET_ARGS[@]}"; then
  # A header added to a folder after its first build can escape moc in an incremental build
  # (the folders are globbed); regenerate the moc output once and try again.
  echo "build failed; regenerating moc output and retrying once" >&2
  find "$BUILD_DIR" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  cmake --build "$BUILD_DIR" -j"${J9_JOBS:-$(nproc)}" "${TARGET_ARGS[@]}"
fi
