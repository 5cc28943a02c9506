#!/usr/bin/env bash
# Packs the release archive DIST/Valdane-<version>.zip, the one file a simmer
# downloads: the two gauge modules under Gauges/, the canopy tool, the panel
# viewer, the sample
# panel under a name no aircraft's panel.cfg has, the preview picture and
# readme.txt (written by valdane-readme from release/readme.txt.in).
#
# The same sources give the same bytes: every file gets one fixed time (the
# last commit's, or SOURCE_DATE_EPOCH) and mode 644, the names go in sorted,
# and zip stores neither folder entries nor owner and extra time fields.
#
#   scripts/make-release.sh WIN32_BUILD NATIVE_BUILD DIST
# DIST must already hold preview.png.
set -euo pipefail

[ "$#" -eq 3 ] || { echo "usage: $0 WIN32_BUILD NATIVE_BUILD DIST" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win32=$(realpath "$1")
native=$(realpath "$2")
dist=$(realpath "$3")
readme_tool=$native/release/valdane-readme

version=$("$readme_tool" --version)
stage=$native/release/stage
rm -rf "$stage"
mkdir -p "$stage/Gauges"

cp "$win32/Valdane.gau" "$win32/PR_Valdane_WEP.gau" "$stage/Gauges/"
cp "$win32/valdanecanopy.exe" "$win32/valdane-preview.exe" "$dist/preview.png" "$stage/"
# Windows line ends, for Notepad.
sed 's/\r*$/\r/' "$root/previewer/panel.cfg" >"$stage/Valdane_sample_panel.cfg"
"$readme_tool" --template "$root/release/readme.txt.in" --panel "$root/previewer/panel.cfg" \
    --modules "$native" --out "$stage/readme.txt"

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 946684800)}
find "$stage" -type f -exec chmod 644 {} + -exec touch -d "@$epoch" {} +

archive=$dist/Valdane-$version.zip
rm -f "$dist"/Valdane-*.zip
# zip keeps local times: UTC makes them the same on every machine.
(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$archive" -@)
echo "$archive: $(stat -c %s "$archive") bytes"
