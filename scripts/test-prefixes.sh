#!/usr/bin/env bash
# Makes the Wine prefixes of the tests (Wine's default Windows version and XP) and the test
# workers' copies of them, on an X server of its own, so that `make test` can have them made while
# it builds (they need nothing from the build).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap vq_stop_all EXIT
vq_start_x || exit 1
vq_wine_env
vq_worker_prefixes "$VQ_TEST_WORKERS" || exit 1
unset WINEPREFIX
VQ_WINVER=winxp vq_wine_env
VQ_WINVER=winxp vq_worker_prefixes "$VQ_TEST_WORKERS"
