#!/usr/bin/env bash
# Renders the editor window in each of its four modes from the built code and copies the pictures
# into docs/ (docs/editor-paint.png, -harmonic, -spline, -equation). Uses the screenshots program,
# so it runs under Xvfb when no display is set; GF_BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
bash scripts/screenshots.sh "$folder" editor-window
mkdir -p docs
for mode in paint harmonic spline equation; do
  cp "$folder/editor-$mode.png" "docs/editor-$mode.png"
done
ls -l docs/editor-*.png
