#!/usr/bin/env bash
# Builds the screenshots program and writes every picture into build/screenshots/ (or the folder
# given as the first argument); a second argument picks the shots whose name contains it.
# Runs under Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh glimmerfold_screenshots
BUILD_DIR="${GF_BUILD_DIR:-build}"
out="${1:-$BUILD_DIR/screenshots}"
shift || true
program="$BUILD_DIR/scripts/screenshots/glimmerfold_screenshots"
if [ -n "${DISPLAY:-}" ]; then
  "$program" "$out" "$@"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$out" "$@"
fi
