#!/usr/bin/env bash
# Draws each scene of tests/win32-preview/scenes.txt with the native
# previewer, as the Windows viewer's driver draws them under Wine:
#   scripts/preview-scenes.sh PREVIEWER MODULE_DIR PANEL OUT_DIR
set -euo pipefail

[ "$#" -eq 4 ] || { echo "usage: $0 PREVIEWER MODULE_DIR PANEL OUT_DIR" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
previewer=$1 modules=$2 panel=$3 out=$4
mkdir -p "$out"
while read -r name options; do
    case "$name" in '' | '#'*) continue ;; esac
    # shellcheck disable=SC2086 # the scene's options are words
    "$previewer" --panel "$panel" --modules "$modules" --strict $options --out "$out/$name.png" 2>/dev/null
done <"$root/tests/win32-preview/scenes.txt"
