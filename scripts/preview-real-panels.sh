#!/usr/bin/env bash
# Draws each real aircraft's panel folder of tests/host/real_panels.h with the
# native previewer, as the Windows viewer's driver draws them under Wine:
#   scripts/preview-real-panels.sh FOLDERS_TOOL PREVIEWER MODULE_DIR OUT_DIR
set -euo pipefail

[ "$#" -eq 4 ] || { echo "usage: $0 FOLDERS_TOOL PREVIEWER MODULE_DIR OUT_DIR" >&2; exit 2; }
tool=$1 previewer=$2 modules=$3 out=$4
mkdir -p "$out/real"
"$tool" "$out/real" | while IFS=$'\t' read -r name layout; do
    # A folder with nothing to draw exits 1 and writes nothing, as under Wine.
    "$previewer" --panel "$layout" --modules "$modules" --at 0 --out "$out/$name.png" 2>/dev/null || true
done
