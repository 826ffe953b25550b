#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Used by the README's set-up commands and by CI; safe to run again.
# With arguments, it installs those packages instead (tools/install-bench-deps.sh).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  qt6-l10n-tools libgl-dev
  libturbojpeg0-dev libjpeg62-turbo-dev
  libespeak-ng-dev espeak-ng-data
  tnftp python3-pyftpdlib
  fonts-liberation fonts-dejavu-core
  xvfb xauth curl
  libxcb1-dev
  qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
)
if [ $# -gt 0 ]; then PKGS=("$@"); fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
