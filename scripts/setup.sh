#!/usr/bin/env bash
# Installs every Debian package the build, the run and the tests need, once.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  g++-mingw-w64-i686 g++-mingw-w64-i686-win32 mingw-w64-i686-dev binutils-mingw-w64-i686
  osslsigncode openssl
  wine wine32:i386 fonts-wine
  xvfb x11-utils imagemagick
  fonts-wqy-microhei fonts-wqy-zenhei fonts-noto-cjk fonts-smiley-sans fonts-dejavu-core
  libfreetype-dev libsquish-dev libpng-dev zlib1g-dev librsvg2-bin
  googletest libgtest-dev
  python3 python3-pytest python3-pytest-xdist
  e2fsprogs
  nsis
  clang libclang-rt-14-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
