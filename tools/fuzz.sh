#!/usr/bin/env bash
# Runs each libFuzzer target (the request parser, the INI engine, the 1/8 JPEG decode) for a
# given time, seeded with its corpus in tests/fuzz/corpus/<target>/. Needs clang; builds into
# build-fuzz/ (or $J9_FUZZ_BUILD_DIR). New inputs go to a scratch folder; a failing input is
# kept as build-fuzz/fuzz/crash-* and should be added to the corpus once mended.
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET=${1:-60}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(requestparser ini eighthdecode)
BUILD_DIR=${J9_FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed: the fuzz targets need libFuzzer (apt-get install clang)" >&2
  exit 1
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DJ9_FUZZ=ON -DJ9_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"${J9_JOBS:-4}" --target "${TARGETS[@]/#/fuzz_}"

status=0
for target in "${TARGETS[@]}"; do
  scratch=$(mktemp -d)
  echo "== fuzz_$target for ${SECONDS_PER_TARGET}s"
  if ! (cd "$BUILD_DIR/fuzz" && ASAN_OPTIONS=detect_leaks=0 "./fuzz_$target" \
          -max_total_time="$SECONDS_PER_TARGET" -max_len=100000 -timeout=10 -print_final_stats=1 \
          "$scratch" "$ROOT/tests/fuzz/corpus/$target"); then
    echo "fuzz_$target found a failing input (see $BUILD_DIR/fuzz/crash-*)" >&2
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
