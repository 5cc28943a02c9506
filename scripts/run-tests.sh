#!/usr/bin/env bash
# `make test`: runs every test phase, each to its end even when an earlier
# one failed, and closes with one summary of each phase's result and wall
# time, so a reader sees at a glance which part failed.
#
#   scripts/run-tests.sh [MAKE]
set -uo pipefail

make_cmd=${1:-make}
names=()
results=()
seconds=()
failed=0

# phase NAME COMMAND...: runs the command and records how it ended.
phase() {
    local name=$1 start rc=0
    shift
    printf '\n== %s ==\n' "$name"
    start=$(date +%s)
    "$@" || rc=$?
    names+=("$name")
    seconds+=($(($(date +%s) - start)))
    if [ "$rc" -eq 0 ]; then
        results+=(passed)
    else
        results+=("FAILED (exit $rc)")
        failed=$((failed + 1))
    fi
    return "$rc"
}

# skip NAME WHY: a phase that could not run because one it needs failed.
skip() {
    names+=("$1")
    seconds+=(0)
    results+=("not run: $2")
    failed=$((failed + 1))
}

mk() { "$make_cmd" --no-print-directory "$@"; }

# The Wine set-up (on a new machine: packages, then a prefix boot of many
# minutes under qemu) runs beside the native phases rather than after them.
# Packages first, so that its apt-get never races ours.
mk deps
wine_log=$(mktemp "${TMPDIR:-/tmp}/valdane-wine-setup.XXXXXX")
trap 'rm -f "$wine_log"' EXIT
scripts/wine-setup.sh >"$wine_log" 2>&1 &
wine_setup_pid=$!
wine_setup_done() {
    local rc=0
    wait "$wine_setup_pid" || rc=$?
    cat "$wine_log"
    return "$rc"
}

phase "native tests" mk test-native
phase "fuzzers" mk test-fuzz
phase "wasm build" mk test-wasm
phase "browser" mk test-browser
if phase "Win32 build" mk win32; then
    phase "binary checks" mk test-binaries
    if phase "Wine set-up" wine_setup_done; then
        # The set-up ran beside the phases before: its own time is in its log.
        phase "Win32 module host" mk test-module-host
        phase "canopy driver" mk test-canopy
        phase "Windows viewer" mk test-preview-win32
        phase "viewer window" mk test-preview-window
        phase "install" mk test-install
    else
        skip "Win32 module host" "Wine set-up failed"
        skip "canopy driver" "Wine set-up failed"
        skip "Windows viewer" "Wine set-up failed"
        skip "viewer window" "Wine set-up failed"
        skip "install" "Wine set-up failed"
    fi
else
    wine_setup_done >/dev/null 2>&1 || true
    for name in "binary checks" "Wine set-up" "Win32 module host" "canopy driver" "Windows viewer" "viewer window" \
        "install"; do
        skip "$name" "the Win32 build failed"
    done
fi

printf '\n== make test summary ==\n'
for i in "${!names[@]}"; do
    printf '%-20s %6d s  %s\n' "${names[$i]}" "${seconds[$i]}" "${results[$i]}"
done
echo "phases: $((${#names[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
