#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang lld pkg-config
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev
  emscripten chromium
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libcairo2-dev libsdl2-dev libgif-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev fonts-dejavu-core fonts-dejavu-extra libxtst-dev xvfb xauth
  clang libclang-rt-14-dev python3
  valgrind
  zip
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
