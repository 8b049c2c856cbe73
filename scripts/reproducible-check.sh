#!/usr/bin/env bash
# Builds everything twice from nothing, into two different build folders, and compares the two
# executables byte for byte. Takes a few minutes; run with `make reproducible-check`.
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-1767225600}"
jobs="${JOBS:-$(nproc)}"
out="${REPRO_DIR:-build/reproducible}"
rm -rf "$out"

build_into() {
  local dir="$PWD/$out/$1"
  cmake -S . -B "$dir/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir/host" -j "$jobs" >/dev/null
  cmake -S . -B "$dir/win" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" \
    -DHOST_TOOLS_DIR="$dir/host/tools" -DVQ_DIST_DIR="$dir/dist" >/dev/null
  cmake --build "$dir/win" -j "$jobs" --target VelquarinSetup >/dev/null
}

echo "reproducible-check: first build"
build_into a
echo "reproducible-check: second build"
build_into b
status=0
for exe in VelquarinSetup.exe; do
  if cmp -s "$out/a/dist/$exe" "$out/b/dist/$exe"; then
    echo "reproducible-check: $exe identical ($(sha256sum < "$out/a/dist/$exe" | cut -c1-16))"
  else
    echo "reproducible-check: $exe differs between the two builds:" >&2
    cmp -l "$out/a/dist/$exe" "$out/b/dist/$exe" | head -20 >&2 || true
    status=1
  fi
done
[ $status -eq 0 ] && rm -rf "$out"
exit $status
