#!/usr/bin/env bash
# Instructions per frame of each gauge module, counted by callgrind: the
# difference between runs of 2000 and 1000 frames, so start-up cancels out.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/native-release/bench}

count() {  # total instructions of one run
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  sed -n 's/^summary: //p' "$out"
  rm -f "$out"
}

for module in valdane pr_valdane_wep; do
  one=$(count "$bench/${module}_frame_bench" --frames 1000)
  two=$(count "$bench/${module}_frame_bench" --frames 2000)
  echo "$module: $(((two - one) / 1000)) instructions per frame"
done
