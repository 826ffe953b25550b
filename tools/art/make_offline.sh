#!/usr/bin/env bash
# Rebuilds data/htdocs/offline.jpg and data/Overlay/Overlay.jpg from make_offline.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
g++ -std=c++20 -fPIC "$here/make_offline.cpp" -o "$tmp/make_offline" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_offline" "$here/../../data/htdocs/offline.jpg" "$here/../../data/Overlay/Overlay.jpg"
rm -rf "$tmp"
