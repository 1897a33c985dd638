#!/usr/bin/env bash
# Builds the VST3 bundle and installs it into ~/.vst3, where Linux hosts look for plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh GlimmerfoldDistortion_VST3
BUILD_DIR="${GF_BUILD_DIR:-build}"
bundle="$BUILD_DIR/GlimmerfoldDistortion_artefacts/Release/VST3/Glimmerfold Distortion.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Glimmerfold Distortion.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Glimmerfold Distortion.vst3"
