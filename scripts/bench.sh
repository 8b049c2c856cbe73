#!/usr/bin/env bash
# Runs the benchmark (bench/bench.py) on its own X server and Wine prefix, like the tests, and
# prints the tables of medians, ratios, sizes and spread. bench.py first builds the NSIS peer
# (bench/peer.nsi, with makensis from the nsis package that scripts/setup.sh installs) into
# build/bench-peer when the script or a block is newer than it. VQ_BENCH_ROUNDS sets the number of
# rounds (default 31).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap vq_stop_all EXIT
vq_start_x || exit 1
# A prefix of its own, whose windows Wine leaves unmanaged: with no window manager on the X server,
# Wine would otherwise wait 2 s for one each time a window is hidden (every dismissed message box),
# a constant that has nothing to do with either program and would swamp every ratio.
export WINEPREFIX=$VQ_BUILD/wineprefix-bench
vq_wine_env
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# That Wine session ends before the benchmark begins its own: the desktop's shell (Explorer), which
# opens the website for an elevated installer, keeps the environment of the session that started
# it, and the stand-in browser it starts must see the benchmark's log of addresses (VQ_URL_LOG).
wineserver -w
/usr/bin/python3 bench/bench.py "$@"
