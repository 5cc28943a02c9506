#!/usr/bin/env bash
# Runs every fuzzer from its seed inputs: one per gauge module, the panel
# host's panel.cfg parser and bitmap decoder, and the layout document under
# edits.
#   run-fuzzers.sh runs N      a fixed number of runs each (make test)
#   run-fuzzers.sh seconds N   for N seconds each (make fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-runs}
amount=${2:-20000}
corpus=build/fuzz/corpus
python3 fuzz/make_seeds.py "$corpus/seeds"

for module in valdane pr_valdane_wep panel_config layout_document bitmap; do
  target=build/fuzz/fuzz/fuzz_$module
  mkdir -p "$corpus/$module" build/fuzz/artifacts
  case "$mode" in
    runs) limit=(-runs="$amount" -seed=1) ;;  # the same inputs on every run
    seconds) limit=(-max_total_time="$amount") ;;  # a fresh seed each time; the log names it
    *) echo "usage: $0 runs|seconds N" >&2; exit 2 ;;
  esac
  echo "fuzzing $module (${limit[*]})"
  log=build/fuzz/$module.log
  status=0
  "$target" "${limit[@]}" -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$module"- \
    "$corpus/$module" "$corpus/seeds/$module" >"$log" 2>&1 || status=$?
  grep -E '^(INFO: Seed|Done|#[0-9]+\s+DONE|stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|property)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "fuzzer $module found a fault (exit $status); the input is in build/fuzz/artifacts/"
    exit 1
  fi
done
