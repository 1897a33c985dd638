#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs every test; interface tests need a
# display, so the whole run is under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh
BUILD_DIR="${GF_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 900
