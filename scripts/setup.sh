#!/usr/bin/env bash
# Installs everything that building, running and testing Drowsel and bug need.
# Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libxcb1-dev libxcb-xfixes0-dev qt6-webengine-dev qt6-webchannel-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  gstreamer1.0-libav gstreamer1.0-tools
  zlib1g-dev libjpeg62-turbo-dev libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  fontconfig fonts-dejavu-core adwaita-icon-theme shared-mime-info
  xvfb xauth xdotool imagemagick
  libssl-dev openssl
  python3-aiosmtpd
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian; take Debian's only when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update -qq
  sudo_if_needed apt-get install -y -qq "${missing[@]}"
fi

# Ruffle, the Flash player that the Flash control runs.
(cd platform/flash/ruffle && npm ci --no-audit --no-fund --loglevel=error)

# The SMTP test peer.
if [ -f tests/bugmail/peer/package.json ]; then
  (cd tests/bugmail/peer && npm ci --no-audit --no-fund --loglevel=error)
fi
