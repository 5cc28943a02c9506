#!/usr/bin/env bash
# Measures what the first `make test` on a new machine costs, phase by
# phase: a fresh clone of HEAD built from nothing, tested against a new Wine
# prefix that is booted on the way. The machine's own prefix and build
# folders are left alone. Installed packages are not removed: their
# installation is not part of the figures.
#
#   scripts/measure-first-run.sh [--qemu] [--out DIR]
#
#   --qemu     send i386 code through qemu-i386 (the one wine-setup.sh
#              chose) even where the kernel runs it itself, as on machines
#              without 32-bit support: a private binfmt_misc instance in a
#              new user namespace (Linux 6.7 or later), so the rest of the
#              machine is not affected
#   --out DIR  where the clone, the prefix and the logs go (default: a new
#              folder under /tmp); kept afterwards
#
# Prints the `make test` summary, the prefix boot time and a timeline of
# every Wine process (first seen, last seen, seconds alive), which shows
# where the Wine phases spend their time.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
qemu=0
out=
while [ "$#" -gt 0 ]; do
    case $1 in
    --qemu) qemu=1 ;;
    --out) out=$2; shift ;;
    *) echo "usage: $0 [--qemu] [--out DIR]" >&2; exit 2 ;;
    esac
    shift
done
out=${out:-$(mktemp -d "${TMPDIR:-/tmp}/valdane-first-run.XXXXXX")}
mkdir -p "$out"
rm -rf "$out/clone" "$out/prefix" "$out/prefix".*
git clone -q "$repo" "$out/clone"

# Samples the process table every second and logs each Wine process's
# first and last sighting.
monitor() {
    local start t
    start=$(date +%s)
    declare -A first=() args=()
    while :; do
        t=$(($(date +%s) - start))
        declare -A now=()
        while read -r pid cmd; do
            # Only the Wine processes of this run's prefix.
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$out/prefix" || continue
            now[$pid]=1
            if [ -z "${first[$pid]:-}" ]; then first[$pid]=$t; args[$pid]=$cmd; fi
        done < <(ps -eo pid=,args= | grep -Ei '\.exe|/wine/wine|wineserver' | grep -v grep)
        for pid in "${!first[@]}"; do
            if [ -z "${now[$pid]:-}" ]; then
                printf '%5d %5d %5d  %s\n' "${first[$pid]}" "$t" $((t - first[$pid])) "${args[$pid]}"
                unset "first[$pid]" "args[$pid]"
            fi
        done
        unset now
        sleep 1
    done
}

run_tests() {
    cd "$out/clone"
    VALDANE_WINEPREFIX="$out/prefix" make test
}

monitor >"$out/wine-processes.log" 2>/dev/null &
monitor_pid=$!
trap 'kill "$monitor_pid" 2>/dev/null || true' EXIT

start=$(date +%s)
rc=0
if [ "$qemu" -eq 1 ]; then
    # shellcheck source=wine-env.sh
    . "$here/wine-env.sh"
    qemu_binary=$(valdane_qemu_interpreter)
    export -f run_tests
    export out qemu_binary valdane_i386_elf_head valdane_i386_elf_mask
    # shellcheck disable=SC2016 # expanded by the inner bash
    unshare --user --map-root-user --mount --fork bash -c '
        set -e
        bm=/proc/sys/fs/binfmt_misc
        mount -t binfmt_misc binfmt_misc "$bm"
        printf "%s" ":qemu-i386:M::$valdane_i386_elf_head:$valdane_i386_elf_mask:$qemu_binary:F" >"$bm/register"
        run_tests' >"$out/make-test.log" 2>&1 || rc=$?
else
    run_tests >"$out/make-test.log" 2>&1 || rc=$?
fi
total=$(($(date +%s) - start))
# Let the monitor log the processes of the session that lingers after the
# run, then stop them.
VALDANE_WINEPREFIX="$out/prefix" WINEPREFIX="$out/prefix" wineserver -k 2>/dev/null || true
sleep 3
kill "$monitor_pid" 2>/dev/null || true

echo "first make test: ${total} s in all, exit $rc$([ "$qemu" -eq 1 ] && echo ', i386 through qemu')"
sed -n '/== make test summary ==/,$p' "$out/make-test.log"
grep -h 'prefix ready after' "$out/make-test.log" || true
echo "Wine processes (seconds from the start: first seen, gone, alive):"
sort -n "$out/wine-processes.log"
echo "logs: $out"
exit "$rc"
