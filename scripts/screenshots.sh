#!/usr/bin/env bash
# Captures every window of the installer and its notices to PNG under build/screenshots/ (and,
# at 100 %, into docs/screenshots/ for the README), with the frames drawn: the programs run inside
# a Wine virtual desktop on a private X server, in a prefix of their own (build/wineprefix-shots)
# so that the test prefix keeps its plain windows.
# VQ_SCREEN_DPI=144 (or 120, 192, ...) takes them at that display scale (the prefix's LogPixels),
# into build/screenshots/dpi-144/, on a desktop large enough for the scaled windows.
set -uo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix-shots}
dpi=${VQ_SCREEN_DPI:-96}
out=build/screenshots
desktop=1024x768
if [ "$dpi" != 96 ]; then
  out=build/screenshots/dpi-$dpi
  desktop=1600x1200
fi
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
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shots /d "$desktop" /f >/dev/null 2>&1
if [ "$dpi" = 96 ]; then
  wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
else
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
wineserver -w
mkdir -p "$out"
/usr/bin/python3 scripts/screenshots.py "$out" || exit 1
# At 100 % they are the README's pictures too: docs/screenshots/ gets each in 256 colours without
# dithering (a quarter of the bytes, no visible change), the same bytes from run to run (no time
# stamps in the files).
if [ "$dpi" = 96 ]; then
  mkdir -p docs/screenshots
  for shot in "$out"/*.png; do
    /usr/bin/convert "$shot" -strip -define png:exclude-chunks=date,time +dither -colors 256 \
      "PNG8:docs/screenshots/$(basename "$shot")" || exit 1
  done
  echo "screenshots: docs/screenshots/ ($(du -ch docs/screenshots/*.png | tail -1 | cut -f1))"
fi
