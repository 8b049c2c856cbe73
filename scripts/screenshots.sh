#!/usr/bin/env bash
# Captures every window of the installer and a notice to PNG under build/screenshots/, with the
# frames drawn: the programs run inside a Wine virtual desktop on a private X server, in a prefix
# of their own (build/wineprefix-shots) so that the test prefix keeps its plain windows.
set -uo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-shots}
source scripts/wine-env.sh
trap vq_stop_all EXIT
vq_start_x || exit 1
vq_wine_env
if [ ! -e "$WINEPREFIX/.vq-desktop" ]; then
  # Every program of this prefix opens in the virtual desktop "shots", which draws the frames.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shots /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shots /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vq-desktop"
fi
mkdir -p build/screenshots
/usr/bin/python3 scripts/screenshots.py build/screenshots
