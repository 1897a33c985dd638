#!/usr/bin/env bash
# Runs the set-up, then configures and builds the given targets in ./build (or $GF_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${GF_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release > /dev/null
jobs="$(nproc)"
if [ "$#" -gt 0 ]; then
  for t in "$@"; do cmake --build "$BUILD_DIR" --parallel "$jobs" --target "$t"; done
else
  cmake --build "$BUILD_DIR" --parallel "$jobs"
fi
