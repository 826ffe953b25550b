#!/usr/bin/env bash
# Installs what the server benchmark compares against: the load generator wrk and nginx.
# Kept apart from the main install list: the build, the programs and the tests need neither.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" wrk nginx-light
