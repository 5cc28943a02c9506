#!/usr/bin/env bash
# The renderer draws the same pixels on every target: runs its smoke program
# built natively and built by emscripten, and fails unless both print the
# same lines (each case's width and pixel checksum).
#
#   scripts/wasm-smoke.sh NATIVE_PROGRAM WASM_JS
set -euo pipefail

native=$1
wasm=$2
# Debian's node, the one emcc itself runs. The program is one .js file with
# its wasm inside, so no node version's fetch is involved in loading it.
node=/usr/bin/node

dir=$(mktemp -d "${TMPDIR:-/tmp}/valdane-wasm-smoke.XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$native" >"$dir/native"
"$node" "$wasm" >"$dir/wasm"
if ! diff -u --label native --label wasm "$dir/native" "$dir/wasm"; then
    echo "wasm smoke: the wasm build drew other pixels than the native one" >&2
    exit 1
fi
cat "$dir/wasm"
echo "wasm smoke: $(wc -l <"$dir/wasm") cases drawn alike natively and in wasm ($("$node" --version))"
