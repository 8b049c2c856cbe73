#!/usr/bin/env bash
# Runs every test: host tests of the tools, unit tests under Wine, the tests that drive the real
# installer under Wine, and its install, uninstall and font tests once more with Wine's Windows
# version set to XP. Starts its own X servers and Wine prefixes and ends them afterwards.
#   test.sh [PYTEST ARGS]        everything (PYTEST ARGS, say -k install, go to both e2e runs)
#   test.sh --xp [PYTEST ARGS]   only the install, uninstall and font tests of the real installer,
#                                in the prefix VQ_WINVER (winxp unless set) names
#
# The tests that drive the installer mostly wait (for Wine, for windows, for notices), so they run
# in VQ_TEST_WORKERS workers at once (pytest-xdist), each with its own X server and prefixes; the
# host tests, the unit tests under Wine and the XP pass run beside them.
set -uo pipefail
cd "$(dirname "$0")/.."
# Some tests need root: files made immutable (chattr +i) and a small tmpfs for a full disk. As a
# user, they go through sudo, which asks for the password here (if it needs one), before the tests.
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null && ! sudo -v; then
  echo "test: some tests need root (chattr +i, mount): run as root or as a user with sudo" >&2
  exit 1
fi
source scripts/wine-env.sh
workers=$VQ_TEST_WORKERS
logs=build/test-logs
XP_TESTS=(tests/e2e/test_install.py tests/e2e/test_uninstall.py tests/e2e/test_fonts.py)

e2e() {
  if [ "$workers" -gt 1 ]; then
    /usr/bin/python3 -m pytest -p no:cacheprovider -q -n "$workers" "$@"
  else
    /usr/bin/python3 -m pytest -p no:cacheprovider -q "$@"
  fi
}

# The Wine session of a pass, for this shell until it exits: an X server, the prefix of the
# Windows version VQ_WINVER names (Wine's default when unset), and each worker's X server and
# prefix copies.
wine_session() {
  trap vq_stop_all EXIT
  vq_start_x || return 1
  vq_wine_env
  vq_test_workers "$workers"
}

# The XP pass: the install, uninstall and font tests with Wine's version set to XP (or the one
# VQ_WINVER names), in a subshell with a session of its own. Nothing of the session of the shell
# it is started from goes with it (vq_new_session): that shell's X servers and prefixes stay that
# shell's to end.
xp_pass() (
  vq_new_session
  export VQ_WINVER=${VQ_WINVER:-winxp}
  wine_session || exit 1
  echo "== the installer under Wine as $(wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -m1 .) ($workers workers)"
  e2e "${XP_TESTS[@]}" "$@"
)

if [ "${1:-}" = "--xp" ]; then
  shift
  xp_pass "$@"
  exit
fi

wine_session || exit 1
mkdir -p "$logs"

# stage NAME COMMAND...: runs one stage, its output into its log, its wall time and status after it.
stage() {
  local name=$1 start; shift
  start=$(date +%s%N)
  "$@" >"$logs/$name.log" 2>&1
  local status=$?
  echo "$status $(seconds_since "$start")" >"$logs/$name.result"
}

seconds_since() {
  local ms=$(( ($(date +%s%N) - $1) / 1000000 ))
  printf '%d.%d' $((ms / 1000)) $((ms % 1000 / 100))
}

rm -f "$logs"/*.log "$logs"/*.result
stage host ctest --test-dir build/host --output-on-failure -j 2 &
host=$!
stage wine ctest --test-dir build/win --output-on-failure -j 3 &
wine_unit=$!
stage xp xp_pass "$@" &
xp=$!

echo "== the installer under Wine ($workers workers)"
start=$(date +%s%N)
e2e tests/e2e "$@"
status=$?
e2e_time=$(seconds_since "$start")
wait $host $wine_unit $xp

for name in xp host wine; do
  case $name in
    xp) echo "== the install, uninstall and font tests under Wine as Windows XP" ;;
    host) echo "== host tests" ;;
    wine) echo "== unit tests under Wine" ;;
  esac
  cat "$logs/$name.log"
  read -r s _ <"$logs/$name.result"
  # pytest's 5 says no test was chosen: fine for the XP pass when the arguments chose other files.
  [ "$s" = 0 ] || { [ $name = xp ] && [ "$s" = 5 ] && [ $# -gt 0 ]; } || status=1
done
echo "== wall time of each stage (seconds; all four run side by side)"
printf 'host tests %s, unit tests under Wine %s, the installer under Wine %s, as Windows XP %s\n' \
  "$(cut -d' ' -f2 "$logs/host.result")" "$(cut -d' ' -f2 "$logs/wine.result")" "$e2e_time" \
  "$(cut -d' ' -f2 "$logs/xp.result")"
exit $status
