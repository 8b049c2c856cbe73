#!/usr/bin/env bash
# Runs every test: host tests of the tools, unit tests under Wine, and the tests that drive the
# real installer under Wine. Starts its own X servers and Wine prefixes and ends them afterwards.
#
# The tests that drive the installer mostly wait (for Wine, for windows, for notices), so they run
# in VQ_TEST_WORKERS workers at once (pytest-xdist), each with its own X server and prefix; the host
# tests and the unit tests under Wine run beside them. Arguments go to pytest (say, -k install).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
trap vq_stop_all EXIT
workers=$VQ_TEST_WORKERS
logs=build/test-logs
mkdir -p "$logs"

vq_start_x || exit 1
vq_wine_env
vq_test_workers "$workers" || exit 1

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

echo "== the installer under Wine ($workers workers)"
start=$(date +%s%N)
if [ "$workers" -gt 1 ]; then
  /usr/bin/python3 -m pytest -p no:cacheprovider -q -n "$workers" tests/e2e "$@"
else
  /usr/bin/python3 -m pytest -p no:cacheprovider -q tests/e2e "$@"
fi
e2e_status=$?
e2e_time=$(seconds_since "$start")
wait $host $wine_unit

status=$e2e_status
for name in host wine; do
  title=$([ $name = host ] && echo "host tests" || echo "unit tests under Wine")
  echo "== $title"
  cat "$logs/$name.log"
  read -r s _ <"$logs/$name.result"
  [ "$s" = 0 ] || status=1
done
echo "== wall time of each stage (seconds; the first two run beside the third)"
printf 'host tests %s, unit tests under Wine %s, the installer under Wine %s\n' \
  "$(cut -d' ' -f2 "$logs/host.result")" "$(cut -d' ' -f2 "$logs/wine.result")" "$e2e_time"
exit $status
