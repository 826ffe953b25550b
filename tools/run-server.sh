#!/usr/bin/env bash
# Installs what is needed, builds, and starts J9_Server from the build's program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
exec build/bin/J9_Server "$@"
