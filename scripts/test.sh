#!/usr/bin/env bash
# Installs what is needed, builds the normal and the sanitizer build, runs every test in
# both, then fuzzes the file readers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Tests never need a display or a sound device.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

jobs=$(nproc)
for preset in default asan; do
  echo "=== ${preset} build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== fuzzing the file readers ==="
bash scripts/fuzz.sh
