#!/usr/bin/env bash
# Soaks the game by hand: FRAMES frames of seeded play, every frame checked.
#
#   scripts/soak.sh FRAMES SEED           # the normal build
#   SOAK_PRESET=asan scripts/soak.sh ...  # under AddressSanitizer and UndefinedBehaviorSanitizer
#
# Builds what is needed, then plays from the build folder's stand-in assets and
# writes the input to <build>/soak/soak-SEED.txt. A fault is printed with the
# seed and the frame; vdriver replays the script to it:
#
#   <build>/apps/vdriver <build>/soak/soak-SEED.txt --seed SEED --trace trace.jsonl
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/soak.sh FRAMES SEED" >&2
  exit 2
fi
preset="${SOAK_PRESET:-default}"
build="build"
[ "$preset" = "default" ] || build="build-$preset"

bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target soak vdriver >/dev/null
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
mkdir -p "$build/soak"
exec "$build/tests/soak/soak" "$1" "$2" --script "$build/soak/soak-$2.txt" --assets "$build"
