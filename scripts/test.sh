#!/usr/bin/env bash
# Runs every test: host tests of the tools, unit tests under Wine, and the tests that drive the
# real installer under Wine. Starts its own X server and Wine prefix and ends them afterwards.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap vq_stop_all EXIT
vq_start_x || exit 1
vq_wine_env

status=0
echo "== host tests"
ctest --test-dir build/host --output-on-failure || status=1
echo "== unit tests under Wine"
ctest --test-dir build/win --output-on-failure || status=1
echo "== the installer under Wine"
/usr/bin/python3 -m pytest -p no:cacheprovider -q tests/e2e "$@" || status=1
exit $status
