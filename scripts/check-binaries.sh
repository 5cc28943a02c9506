#!/usr/bin/env bash
# Checks the shipped gauge modules as PE files: 32-bit DLLs for the GUI
# subsystem that export Linkage and ImportTable and import nothing but
# Windows system DLLs. With --program, a shipped program instead: a 32-bit
# executable, statically linked, importing only Windows system DLLs.
#   scripts/check-binaries.sh MODULE.gau...
#   scripts/check-binaries.sh --program PROGRAM.exe...
set -euo pipefail

if [ "${1:-}" = --program ]; then
    shift
    allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|msvcrt)\.dll$'
    passed=0
    failed=0
    for exe in "$@"; do
        dump=$(i686-w64-mingw32-objdump -p "$exe")
        if grep -q 'Magic[[:space:]]*010b[[:space:]]*(PE32)' <<<"$dump"; then passed=$((passed + 1)); else
            failed=$((failed + 1)); echo "FAIL: $exe is not PE32"; fi
        characteristics=$(sed -n 's/^Characteristics[[:space:]]*0x\([0-9a-f]*\)$/\1/p' <<<"$dump" | head -1)
        if (( 0x${characteristics:-0} & 0x2000 )); then failed=$((failed + 1)); echo "FAIL: $exe is a DLL"; else
            passed=$((passed + 1)); fi
        while read -r dll; do
            if [[ "$dll" =~ $allowed ]]; then passed=$((passed + 1)); else
                failed=$((failed + 1)); echo "FAIL: $exe imports $dll"; fi
        done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
    done
    echo "programs: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
fi

allowed='^(KERNEL32|USER32|GDI32|ADVAPI32)\.dll$'
passed=0
failed=0
result() {
  if [ "$1" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $2"; fi
}

for gau in "$@"; do
  dump=$(i686-w64-mingw32-objdump -p "$gau")
  grep -q 'Magic[[:space:]]*010b[[:space:]]*(PE32)' <<<"$dump" && result ok || result bad "$gau is not PE32"
  characteristics=$(sed -n 's/^Characteristics[[:space:]]*0x\([0-9a-f]*\)$/\1/p' <<<"$dump" | head -1)
  (( 0x${characteristics:-0} & 0x2000 )) && result ok || result bad "$gau is not a DLL"
  grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)$' <<<"$dump" && result ok ||
    result bad "$gau is not marked for the Windows GUI subsystem"
  for sym in Linkage ImportTable; do
    grep -Eq "\] $sym\$" <<<"$dump" && result ok || result bad "$gau does not export $sym"
  done
  while read -r dll; do
    if [[ "$dll" =~ $allowed ]]; then result ok; else result bad "$gau imports $dll"; fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
done
echo "binaries: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
