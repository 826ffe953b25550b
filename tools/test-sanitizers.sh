#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $J9_ASAN_BUILD_DIR) and runs the whole test suite under them. Any memory error, leak or
# undefined behaviour ends its test with a report.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${J9_ASAN_BUILD_DIR:-build-asan}
J9_BUILD_DIR="$BUILD_DIR" bash tools/build.sh -DJ9_WERROR=ON -DJ9_SANITIZE=ON -DJ9_BUILD_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
