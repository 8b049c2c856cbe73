#!/usr/bin/env bash
# Runs every test: host tests of the tools, unit tests under Wine, and the tests that drive the
# real installer under Wine. Starts its own X server and Wine prefix and ends them afterwards.
#   test.sh [PYTEST ARGS]        everything
#   test.sh --xp [PYTEST ARGS]   only the install, uninstall and font tests of the real installer,
#                                in the prefix VQ_WINVER (winxp unless set) names
set -uo pipefail
xp_only=
if [ "${1:-}" = "--xp" ]; then
  shift
  xp_only=1
  export VQ_WINVER=${VQ_WINVER:-winxp}
fi
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap vq_stop_all EXIT
vq_start_x || exit 1
vq_wine_env

status=0
if [ -n "$xp_only" ]; then
  echo "== the installer under Wine as $(wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -m1 .)"
  /usr/bin/python3 -m pytest -p no:cacheprovider -q tests/e2e/test_install.py \
    tests/e2e/test_uninstall.py tests/e2e/test_fonts.py "$@" || status=1
  exit $status
fi
echo "== host tests"
ctest --test-dir build/host --output-on-failure || status=1
echo "== unit tests under Wine"
ctest --test-dir build/win --output-on-failure || status=1
echo "== the installer under Wine"
/usr/bin/python3 -m pytest -p no:cacheprovider -q tests/e2e "$@" || status=1
exit $status
