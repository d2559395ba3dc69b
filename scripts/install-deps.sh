#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present.
# Usage: scripts/install-deps.sh [build|test]
set -euo pipefail
purpose=${1:-build}

packages=(
  cmake g++ ninja-build pkg-config
  nlohmann-json3-dev libserialport-dev libglib2.0-dev libbrotli-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  fonts-noto-cjk
)
if [[ $purpose == test ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    chromium xvfb xauth openbox webkit2gtk-driver
    imagemagick xdotool x11-utils python3 strace
    pulseaudio pulseaudio-utils
  )
fi

missing=()
# Node.js may come from another source than Debian; take Debian's only when there is none.
command -v npm >/dev/null || packages+=(nodejs npm)
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian 12's own nodejs is 18: the project's own Node.js is installed in its place.
source "$(dirname "$0")/use-node.sh"
