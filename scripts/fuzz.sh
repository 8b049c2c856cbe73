#!/usr/bin/env bash
# Fuzzes the host-side payload readers (GXT, texture dictionary, PE, and the soundness check)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for a bounded time
# (FUZZ_SECONDS, default 60). Seeds: small sound files of each format (tests/fuzz/Seeds.cpp)
# and every input found before (tests/fuzz/found). An input that crashes is written to
# tests/fuzz/found, where the host tests replay it from then on (payload_fuzz_inputs).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/fuzz
seconds="${FUZZ_SECONDS:-60}"
mkdir -p "$out/corpus" tests/fuzz/found
cxx=(clang++ -std=c++17 -O1 -g -I. -fno-omit-frame-pointer)
sources=(tools/payload/Gxt.cpp tools/payload/Txd.cpp tools/payload/Pe.cpp tools/payload/Soundness.cpp tools/payload/Crc.cpp)

"${cxx[@]}" -o "$out/fuzz_seeds" tests/fuzz/Seeds.cpp "${sources[@]}"
"${cxx[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -o "$out/payload_fuzz" tests/fuzz/PayloadFuzz.cpp "${sources[@]}"

"$out/fuzz_seeds" "$out/corpus"
echo "fuzz: $seconds s on the payload readers"
status=0
UBSAN_OPTIONS=print_stacktrace=1 "$out/payload_fuzz" -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix=tests/fuzz/found/ -print_final_stats=1 "$out/corpus" tests/fuzz/found 2>"$out/fuzz.log" || status=$?
grep -E "^Done|^stat::new_units_added|SUMMARY|Test unit written" "$out/fuzz.log" || true
if [ $status -ne 0 ]; then
  echo "fuzz: a crash was found and kept in tests/fuzz/found; see $out/fuzz.log" >&2
fi
exit $status
