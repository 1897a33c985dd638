#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine, plus any Debian
# packages named as arguments (tools that only one script needs, such as the fuzzers' clang).
# Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config git
  juce-modules-source juce-tools
  libxxhash-dev zlib1g-dev
  libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libxtst-dev # the host tests click with the real pointer (XTest)
  libgl-dev libcurl4-gnutls-dev libflac-dev libvorbis-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  "$@"
)
# The machine image ships Node.js with npm; Debian's own are installed only where npm is missing.
command -v npm >/dev/null 2>&1 || APT_PACKAGES+=(nodejs npm)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages (ExprTk header, font files): pinned in package-lock.json; their install scripts are
# never run because they try to download binaries.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
