#!/usr/bin/env bash
# `make test`: runs every test phase, each to its end even when an earlier
# one failed, and closes with one summary of each phase's result, wall time
# and count of checks, so a reader sees at a glance which part failed and
# that nothing was tested less. The first and last lines say how i386 code
# runs on this machine and how long the whole run took.
#
# Two streams run side by side. The Wine stream's phases (a booted prefix,
# then one process at a time through qemu where the kernel cannot run i386
# code) mostly keep one processor busy; the native stream's builds and
# tests use the other.
#   native stream: native tests, fuzzers, wasm build, browser
#   Wine stream:   Win32 build, binary checks, the release build for dist/,
#                  Wine set-up (what was left to wait for of the prefix
#                  boot, started first), Win32 module host, canopy driver,
#                  Windows viewer, viewer window, install
# The Wine stream's output is kept in a log a phase and shown after the
# native stream's; a line marks each of its phases as it ends.
#
#   scripts/run-tests.sh [MAKE]
set -uo pipefail

make_cmd=${1:-make}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=wine-env.sh
. scripts/wine-env.sh

run_start=$(date +%s)
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
results=$logs/results
: >"$results"

elapsed() { local s=$(($(date +%s) - $1)); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

mk() { "$make_cmd" --no-print-directory "$@"; }

# The checks a phase's log reports: the wasm smoke program's cases, and
# every "N passed, N failed" line of a driver or test script (the native
# phase's is counted case by case by scripts/count-tests.py).
checks_in() {
    awk '
        /^wasm smoke: [0-9]+ cases drawn alike/ { n += $3; found = 1 }
        { line = $0
          while (match(line, /[0-9]+ passed, [0-9]+ failed/)) {
              split(substr(line, RSTART, RLENGTH), w, " "); n += w[1] + w[3]; found = 1
              line = substr(line, RSTART + RLENGTH) } }
        END { if (found) print n; else print "" }' "$1"
}

# phase NAME COMMAND...: runs the command, its output into the phase's log
# (and to the terminal unless QUIET is set), and records how it ended.
phase() {
    local name=$1 start rc=0 log
    shift
    log="$logs/$(printf '%s' "$name" | tr ' ' '-').log"
    start=$(date +%s)
    if [ -n "${QUIET:-}" ]; then
        "$@" >"$log" 2>&1 || rc=$?
    else
        printf '\n== %s ==\n' "$name"
        "$@" 2>&1 | tee "$log"
        rc=${PIPESTATUS[0]}
    fi
    local result=passed
    [ "$rc" -eq 0 ] || result="FAILED (exit $rc)"
    printf '%s|%d|%s|%s\n' "$name" $(($(date +%s) - start)) "$result" "$(checks_in "$log")" >>"$results"
    [ -n "${QUIET:-}" ] && printf '   [Wine stream] %s: %s after %s\n' "$name" "$result" "$(elapsed "$start")"
    return "$rc"
}

# skip WHY NAME...: phases that could not run because one they need failed.
skip() {
    local why=$1 name
    shift
    for name in "$@"; do printf '%s|0|not run: %s|\n' "$name" "$why" >>"$results"; done
}

# The phases of each stream, in order; the summary lists them so. The
# native stream's phases each run one make target, named after the colon.
native_phases=("native tests:test-native" "fuzzers:test-fuzz" "wasm build:test-wasm" "browser:test-browser")
wine_phases=("Win32 build" "binary checks" "release build" "Wine set-up" "Win32 module host" "canopy driver"
    "Windows viewer" "viewer window" "install")

printf '== make test: %s; started %s ==\n' "$(valdane_i386_mode)" "$(date -u '+%Y-%m-%d %H:%M:%S UTC')"

# Wine's packages first: the prefix boot (on a new machine many minutes
# under qemu) needs nothing else, and starts at once, beside the install of
# the build's packages and everything after it.
scripts/wine-setup.sh --packages >"$logs/wine-packages.log" 2>&1 || {
    cat "$logs/wine-packages.log"
    echo "the Wine packages could not be installed" >&2
}
(
    rc=0
    scripts/wine-setup.sh >"$logs/wine-setup.log" 2>&1 || rc=$?
    echo "$rc" >"$logs/wine-setup.rc"
) &
mk deps-test

wine_stream() {
    wine_setup_done() {
        local rc
        until [ -s "$logs/wine-setup.rc" ]; do sleep 2; done
        rc=$(cat "$logs/wine-setup.rc")
        # The package installs' own lines only when something failed.
        if [ "$rc" -eq 0 ]; then
            grep -h '^wine-setup:' "$logs/wine-packages.log" "$logs/wine-setup.log"
        else
            cat "$logs/wine-packages.log" "$logs/wine-setup.log"
        fi
        return "$rc"
    }
    if phase "Win32 build" mk win32 win32-tests; then
        phase "binary checks" mk test-binaries
        phase "release build" mk dist
        if phase "Wine set-up" wine_setup_done; then
            phase "Win32 module host" mk test-module-host
            phase "canopy driver" mk test-canopy
            phase "Windows viewer" mk test-preview-win32
            phase "viewer window" mk test-preview-window
            phase "install" mk test-install
        else
            skip "Wine set-up failed" "${wine_phases[@]:4}"
        fi
    else
        wine_setup_done >/dev/null 2>&1 || true
        skip "the Win32 build failed" "${wine_phases[@]:1}"
    fi
}
QUIET=1 wine_stream &
wine_stream_pid=$!

for entry in "${native_phases[@]}"; do phase "${entry%%:*}" mk "${entry#*:}"; done

printf '\n== waiting for the Wine stream (%s so far) ==\n' "$(elapsed "$run_start")"
wait "$wine_stream_pid"
for name in "${wine_phases[@]}"; do
    log="$logs/$(printf '%s' "$name" | tr ' ' '-').log"
    [ -f "$log" ] || continue
    printf '\n== %s (Wine stream) ==\n' "$name"
    cat "$log"
done

printf '\n== make test summary ==\n'
printf '%-20s %6s  %-22s %s\n' phase time result checks
failed=0 count=0
while IFS='|' read -r name seconds result checks; do
    printf '%-20s %4d s  %-22s %s\n' "$name" "$seconds" "$result" "$checks"
    count=$((count + 1))
    [ "$result" = passed ] || failed=$((failed + 1))
done < <(for name in "${native_phases[@]%%:*}" "${wine_phases[@]}"; do awk -F'|' -v n="$name" '$1 == n' "$results"; done)
echo "phases: $((count - failed)) passed, $failed failed"
printf '== make test: %s; the whole run took %s ==\n' "$(valdane_i386_mode)" "$(elapsed "$run_start")"
[ "$failed" -eq 0 ]
