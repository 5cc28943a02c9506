#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing;
# with --test also those the tests, benchmarks and picture tools need. Uses
# sudo when not run as root.
#   scripts/install-deps.sh          what `make` needs
#   scripts/install-deps.sh --win32  what the Windows binaries alone need
#   scripts/install-deps.sh --test   everything (`make test`, `make bench`, ...)
# dpkg unpacks without syncing each file: a third faster on a new machine;
# a crash in the middle of an install may leave files to reinstall.
set -euo pipefail

win32=(
  cmake ninja-build
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev
)
build=(
  "${win32[@]}"
  g++ pkg-config
  emscripten
  zlib1g-dev libpng-dev libsdl2-dev libgif-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  python3 zip
)
tests=(
  clang lld libclang-rt-14-dev
  chromium
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev fonts-dejavu-core fonts-dejavu-extra
  libxtst-dev xvfb xauth
  valgrind
)

packages=("${build[@]}")
case "${1:-}" in
  "") ;;
  --win32) packages=("${win32[@]}") ;;
  --test) packages+=("${tests[@]}") ;;
  *) echo "usage: $0 [--win32 | --test]" >&2; exit 2 ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
fi
