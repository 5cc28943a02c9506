#!/usr/bin/env bash
# Instructions per frame of each gauge module, counted by callgrind: the
# difference between runs of 2000 and 1000 frames, so start-up cancels out.
# "module" is the share spent in the module's own code (gauges/, variant/ and
# frame/ sources, inlined helpers included); the rest is the benchmark's
# stand-in host refreshing variables and making the calls.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/native-release/bench}

# Prints "<all instructions> <instructions in module code>" of one run.
count() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  callgrind_annotate --threshold=100 "$out" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /%\) +(gauges|variant|frame)\// { gsub(",", "", $1); module += $1 }
    END { print total, module + 0 }'
  rm -f "$out"
}

for module in valdane pr_valdane_wep; do
  read -r all1 mod1 < <(count "$bench/${module}_frame_bench" --frames 1000)
  read -r all2 mod2 < <(count "$bench/${module}_frame_bench" --frames 2000)
  all=$(((all2 - all1) / 1000))
  mod=$(((mod2 - mod1) / 1000))
  echo "$module: $all instructions per frame (module $mod, stand-in host $((all - mod)))"
done
