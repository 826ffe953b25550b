#!/usr/bin/env bash
# Installs what the benchmarks compare against and run beside: the load generator wrk, nginx,
# and for the idle measurement with the window minimised a window manager that honours it
# (openbox) and xdotool to minimise it; for the viewer's folder of phone photos, djpeg
# (libjpeg-turbo-progs). Kept apart from the main install list: the build,
# the programs and the tests need none of them.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" wrk nginx-light openbox xdotool libjpeg-turbo-progs
