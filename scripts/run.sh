#!/usr/bin/env bash
# Starts the installer under Wine in a demo game folder under build/demo, as a user would meet it:
# the folder holds a stand-in gta_sa.exe of a version 1.0 size, and the installer sits beside it.
# On a machine without a display it starts its own X server and says how to look at the screen.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

demo=$VQ_BUILD/demo
mkdir -p "$demo"
if [ ! -f "$demo/gta_sa.exe" ]; then
  truncate -s 14383616 "$demo/gta_sa.exe"   # the size of a version 1.0 game executable
fi
ln -f "$VQ_BUILD/dist/VelquarinSetup.exe" "$demo/VelquarinSetup.exe" 2>/dev/null ||
  cp "$VQ_BUILD/dist/VelquarinSetup.exe" "$demo/VelquarinSetup.exe"

own_x=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  vq_start_x || exit 1
  own_x=1
fi
trap vq_stop_all EXIT
vq_wine_env

echo "run: the installer is in $demo"
echo "run: the website it opens is only logged (no browser starts)"
if [ "$own_x" = 1 ]; then
  echo "run: no display here, so it runs on its own X server $DISPLAY with Wine's desktop (window frames drawn)."
  echo "run: to look at it:  DISPLAY=$DISPLAY import -window root shot.png   (or attach a VNC server to $DISPLAY)"
  echo "run: Ctrl+C ends it."
  (cd "$demo" && wine explorer /desktop=Velquarin,1024x768 VelquarinSetup.exe)
else
  (cd "$demo" && wine VelquarinSetup.exe)
fi
echo "run: the installer ended with exit code $?"
