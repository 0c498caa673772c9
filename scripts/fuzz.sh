#!/usr/bin/env bash
# Builds the file readers' libFuzzer targets (preset "fuzz": clang, build-fuzz/)
# and runs each for FUZZ_SECONDS (default 20) on a copy of its seed corpus, all
# at once. The model readers' seeds are the stand-in generator's small models
# (assetgen --seeds) and the inputs kept in tests/fuzz/corpus/. Prints one line per target; fails if any target finds a crash, a
# leak, a timeout or an out-of-memory. Inputs that broke a target are kept in
# build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
targets=(picture dds wav heightmap xfile 3ds)

log="$(mktemp)"
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "fuzz: build failed" >&2
  exit 1
fi
rm -f "$log"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="build-fuzz/fuzz-artifacts"
rm -rf "$artifacts"  # what is left there afterwards is from this run
mkdir -p "$artifacts"

if ! build-fuzz/tools/assetgen --seeds "$work/generated" >"$work/seeds.log" 2>&1; then
  cat "$work/seeds.log"
  echo "fuzz: the generator wrote no seeds" >&2
  exit 1
fi

for t in "${targets[@]}"; do
  mkdir -p "$work/corpus-$t"
  cp tests/fuzz/corpus/"$t"/* "$work/corpus-$t/"
  [ -d "$work/generated/$t" ] && cp "$work/generated/$t"/* "$work/corpus-$t/"
  # Models are bigger than the other files; their seeds are kept whole.
  max_len=4096
  case "$t" in xfile | 3ds) max_len=16384 ;; esac
  # A slow input (over 10 s) or a big allocation counts as a failure: the
  # readers must bound their work by the file's size.
  build-fuzz/tests/fuzz/fuzz_"$t" "$work/corpus-$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$artifacts/$t-" -print_final_stats=1 >"$work/$t.log" 2>&1 &
  echo $! >"$work/$t.pid"
done

status=0
for t in "${targets[@]}"; do
  if wait "$(cat "$work/$t.pid")"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -n 1)"
    echo "fuzz_$t: ok (${runs:-?} runs in ${seconds} s)"
  else
    status=1
    echo "fuzz_$t: FAILED; the last lines of its log:"
    tail -n 40 "$work/$t.log"
  fi
done
[ "$status" -eq 0 ] || echo "fuzz: inputs that broke a target are in $artifacts/" >&2
exit "$status"
