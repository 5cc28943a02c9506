#!/usr/bin/env bash
# Checks the shipped gauge modules as PE files: 32-bit DLLs for the GUI
# subsystem that export Linkage and ImportTable and import nothing but
# Windows system DLLs.
set -euo pipefail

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
