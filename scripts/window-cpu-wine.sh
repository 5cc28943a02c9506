#!/usr/bin/env bash
# CPU of the Windows viewer's window under Wine, measured as
# scripts/window-cpu.sh measures the Linux window: a still panel (no
# scenario: cold and dark), the scenario paused, and the scenario running at
# x1, each in its own process. Once the window is up and a warm-up has
# passed, the process's CPU time (all threads, from /proc/PID/stat) is read
# over a fixed interval and printed as a share of one core, with its
# resident memory, and the share of the Wine session's own processes
# (wineserver, the desktop) and of the X server over the same interval.
#
# Where i386 code runs through qemu (valdane_i386_through_qemu), every
# instruction of the viewer is emulated: the figures are then the
# emulator's, and the line says so.
#
# usage: scripts/window-cpu-wine.sh [VIEWER.exe] [SECONDS] [MODULES]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
viewer=${1:-build/win32/valdane-preview.exe}
interval_s=${2:-10}
modules=${3:-$(dirname "$viewer")}
# Under qemu the start of a Wine process takes a minute or more.
start_timeout_s=${VALDANE_WINDOW_START_TIMEOUT:-900}
warmup_s=5
tick_hz=$(getconf CLK_TCK)

[[ -f $viewer ]] || { echo "window-cpu-wine: no viewer at $viewer (make win32 first)" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "window-cpu-wine: xwininfo (x11-utils) is not installed" >&2; exit 1; }
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"
# shellcheck source=window-measure.sh
. "$here/window-measure.sh"
valdane_wine_env
emulated=""
valdane_i386_through_qemu && emulated="   [i386 through qemu: emulated]"
state="$valdane_wine_prefix/.valdane-session"

sum_ticks() {
    local total=0 p
    for p in "$@"; do total=$((total + $(cpu_ticks "$p"))); done
    echo "$total"
}

# The Linux process that runs the viewer's code: the program that
# wine-run.sh ($1) started under its timeout. Only that one: other runs of
# the same program may share the Wine session.
viewer_pid() {
    local t
    t=$(pgrep -P "$1" -x timeout | head -n 1) || return 0
    [[ -n $t ]] && pgrep -P "$t" | head -n 1
}

# Whether the viewer's window is on the session's display. (Read whole
# first: grep -q would end the pipe early, a failure under pipefail.)
window_shown() {
    local tree
    tree=$(DISPLAY=":$(cut -d' ' -f1 "$state/xvfb" 2>/dev/null)" xwininfo -root -tree 2>/dev/null) || return 1
    [[ $tree == *'"Valdane panel"'* ]]
}

# The session's own processes: wineserver and the desktop (explorer.exe).
session_pids() { pgrep -f -- 'wineserver|explorer.exe' || true; }

# measure NAME KEY ARGS...: KEY (an X key name, or "") is pressed once the
# window shows.
measure() {
    local label=$1 key=$2
    shift 2
    VALDANE_WINE_TIMEOUT=$((start_timeout_s + 120)) "$here/wine-run.sh" "$viewer" --window --modules "$modules" "$@" \
        >/dev/null 2>&1 &
    local run=$! pid='' waited=0
    # The session's display is known once wine-run.sh has started it.
    until [[ -n $pid ]] && window_shown; do
        sleep 1
        waited=$((waited + 1))
        [[ -z $pid ]] && pid=$(viewer_pid $run)
        if ((waited > start_timeout_s)) || ! kill -0 $run 2>/dev/null; then
            echo "window-cpu-wine: $label: the window did not appear within $waited s" >&2
            kill $run 2>/dev/null || true
            return 1
        fi
    done
    export DISPLAY=":$(cut -d' ' -f1 "$state/xvfb")"
    local xvfb_pid
    xvfb_pid=$(cut -d' ' -f2 "$state/xvfb")
    sleep "$warmup_s"
    x_key "$key"
    sleep 2
    local t0 r0 t1 r1 s0 s1 x0 x1
    # shellcheck disable=SC2046 # one pid a word
    {
        t0=$(cpu_ticks "$pid") s0=$(sum_ticks $(session_pids)) x0=$(cpu_ticks "$xvfb_pid") r0=$(rss_kb "$pid")
        sleep "$interval_s"
        t1=$(cpu_ticks "$pid") s1=$(sum_ticks $(session_pids)) x1=$(cpu_ticks "$xvfb_pid") r1=$(rss_kb "$pid")
    }
    kill "$pid" 2>/dev/null || true
    wait $run 2>/dev/null || true
    awk -v n="$label" -v d=$((t1 - t0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$tick_hz" -v i="$interval_s" \
        -v r0="$r0" -v r1="$r1" -v e="$emulated" \
        'BEGIN { printf "wine window %-12s %5.1f%% of a core   RSS %d -> %d kB   (Wine session %4.1f%%, X server %4.1f%%)%s\n",
                        n, 100 * d / hz / i, r0, r1, 100 * s / hz / i, 100 * x / hz / i, e }'
}

measure still "" --free
measure paused space
measure "running x1" ""
