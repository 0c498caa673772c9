#!/usr/bin/env bash
# The game executable in its build folder under the offscreen video driver:
# it must start, run, and end with status 0 when asked to close (SDL turns
# SIGTERM into the same quit event as closing the window).
#   game_closes.sh GAME BUILD_DIR
set -u
game=$1
cd "$2" || exit 1
[ -d Assets ] || { echo "no Assets/ in $2 yet: skipped"; exit 77; }
"$game" &
pid=$!
sleep "${GAME_RUN_SECONDS:-4}"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the game ended by itself with status $?"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
echo "the game ended with status $status"
exit "$status"
