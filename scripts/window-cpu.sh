#!/usr/bin/env bash
# CPU and memory of the previewer window under a virtual X server, in three
# states: a still panel (no scenario: cold and dark), the scenario paused, and
# the scenario running at x1. Each state runs its own process; after a warm-up
# the process's CPU time (all threads, from /proc/PID/stat) is read over a fixed
# interval and printed as a share of one core, with its resident memory at the
# start and the end of the interval, and the X server's share for the same
# interval (what presenting the window costs it).
#
# usage: scripts/window-cpu.sh [PREVIEWER] [SECONDS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=window-measure.sh
. "$here/window-measure.sh"

preview=${1:-build/native-release/previewer/valdane-preview}
interval_s=${2:-10}
warmup_s=3
tick_hz=$(getconf CLK_TCK)

[[ -x $preview ]] || { echo "window-cpu: no previewer at $preview (build native-release first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window-cpu: Xvfb is not installed" >&2; exit 1; }

display_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 50); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || { echo "window-cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
export SDL_VIDEODRIVER=x11

# measure NAME KEY ARGS...: KEY (an X key name, or "") is pressed after start.
measure() {
  local name=$1 key=$2
  shift 2
  "$preview" --window "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warmup_s"
  x_key "$key"
  sleep 1
  local t0 r0 t1 r1 x0 x1
  t0=$(cpu_ticks $pid)
  x0=$(cpu_ticks $xvfb_pid)
  r0=$(rss_kb $pid)
  sleep "$interval_s"
  t1=$(cpu_ticks $pid)
  x1=$(cpu_ticks $xvfb_pid)
  r1=$(rss_kb $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  awk -v n="$name" -v d=$((t1 - t0)) -v x=$((x1 - x0)) -v hz="$tick_hz" -v s="$interval_s" -v r0="$r0" \
    -v r1="$r1" 'BEGIN { printf "window %-12s %5.1f%% of a core   RSS %d -> %d kB   (X server %4.1f%%)\n",
                               n, 100 * d / hz / s, r0, r1, 100 * x / hz / s }'
}

measure still "" --free
measure paused space
measure "running x1" ""
