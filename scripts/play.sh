#!/usr/bin/env bash
# Installs what is needed, builds the game and its stand-in assets, and starts it.
# The game runs from the folder that holds Assets/ (the build folder, with the stand-ins).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
cd build
exec ./apps/valdrenmoor
