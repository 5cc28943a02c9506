#!/usr/bin/env bash
# Self-test of the Wine scripts: builds hello.exe and a -nostdlib tiny.dll
# with MinGW, runs them through wine-run.sh and checks output and exit codes.
# Prints how long each run took (for information only).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../wine-run.sh"
cc=${VALDANE_MINGW_CC:-i686-w64-mingw32-gcc}

command -v "$cc" >/dev/null 2>&1 ||
    { echo "selftest: $cc not found (Debian package gcc-mingw-w64-i686)" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/valdane-wine-selftest.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# No CRT in the DLL, so its entry point is named on the link line.
"$cc" -O2 -Wall -Wextra -shared -nostdlib -o "$dir/tiny.dll" "$here/tiny.c" \
    -Wl,--add-stdcall-alias -Wl,-e,_DllEntry@12
"$cc" -O2 -Wall -Wextra -o "$dir/hello.exe" "$here/hello.c" -luser32

passed=0
failed=0
# check DESCRIPTION COMMAND [ARGS...]
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok - $what"
        passed=$((passed + 1))
    else
        echo "FAIL - $what"
        failed=$((failed + 1))
    fi
}
not() { ! "$@"; }

# Runs hello.exe through wine-run.sh; sets rc and secs, leaves its output
# in $dir/out and $dir/err.
run_hello() {
    local start
    start=$(date +%s)
    rc=0
    "$run" "$dir/hello.exe" "$@" >"$dir/out" 2>"$dir/err" || rc=$?
    secs=$(($(date +%s) - start))
    sed 's/^/  stdout: /' "$dir/out"
    sed 's/^/  stderr: /' "$dir/err"
}

echo "# run 1: hello.exe (DLL and window checks)"
run_hello
echo "# run 1 took ${secs} s"
check "hello.exe exits with 0" test "$rc" -eq 0
check "hello.exe reports 1 passed, 0 failed" grep -qx "1 passed, 0 failed" "$dir/out"
check "hello.exe reports no failed check" not grep -q "^FAIL" "$dir/out"
check "tiny.dll data and stdcall exports resolve" \
    test "$(grep -c "^ok - .*tiny_" "$dir/out")" -eq 3
check "a window is created and found" grep -qx "ok - FindWindowA finds the window" "$dir/out"
check "CR LF line ends arrive as LF" not grep -q $'\r' "$dir/out"

echo "# run 2: hello.exe --exit 7 (exit code and stderr)"
run_hello --exit 7
echo "# run 2 took ${secs} s"
check "exit code 7 is passed through" test "$rc" -eq 7
check "stderr is passed through" grep -qx "hello: exiting with 7" "$dir/err"
check "stdout stays empty" test ! -s "$dir/out"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
