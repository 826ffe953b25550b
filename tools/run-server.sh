#!/usr/bin/env bash
# Installs what is needed, builds the programs, the library and the program folder's data
# (not the tests and benchmarks: tools/test.sh builds those), and starts J9_Server from the
# build's program folder. It configures build/ exactly as tools/test.sh does, so that the test
# command afterwards only adds the tests and benchmarks and compiles nothing twice.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
J9_TARGETS="J9_Server Imagoria ImgX5 j9data" bash tools/build.sh -DJ9_WERROR=ON
exec "${J9_BUILD_DIR:-build}/bin/J9_Server" "$@"
