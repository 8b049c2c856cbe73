#!/usr/bin/env bash
# Fuzzes the host-side payload readers (GXT, texture dictionary, PE, and the soundness check)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for a bounded time
# (FUZZ_SECONDS, default 60). The targets are CMake's (tests/fuzz/CMakeLists.txt), built with
# clang in build/fuzz. Seeds: small sound files of each format (tests/fuzz/Seeds.cpp) and every
# input found before (tests/fuzz/found). An input that crashes is written to tests/fuzz/found,
# where the host tests replay it from then on (payload_fuzz_inputs).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/fuzz
seconds="${FUZZ_SECONDS:-60}"

cmake -S . -B "$out" -DVQ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j "$(nproc)" --target fuzz_seeds payload_fuzz -- --no-print-directory >/dev/null

mkdir -p "$out/corpus" tests/fuzz/found
"$out/tests/fuzz/fuzz_seeds" "$out/corpus"
echo "fuzz: $seconds s on the payload readers"
status=0
UBSAN_OPTIONS=print_stacktrace=1 "$out/tests/fuzz/payload_fuzz" -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix=tests/fuzz/found/ -print_final_stats=1 "$out/corpus" tests/fuzz/found 2>"$out/fuzz.log" || status=$?
grep -E "^Done|^stat::new_units_added|SUMMARY|Test unit written" "$out/fuzz.log" || true
if [ $status -ne 0 ]; then
  echo "fuzz: a crash was found and kept in tests/fuzz/found; see $out/fuzz.log" >&2
fi
exit $status
