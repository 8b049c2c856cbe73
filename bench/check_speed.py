#!/usr/bin/env python3
"""Times each candidate for the blocks' check value under Wine (bench/check_speed.cpp): each in
ROUNDS fresh processes (the first pass of each is over pages not yet touched, "cold"), and within
each process ROUNDS more passes ("warm"). Prints the medians in ms over the 16,777,512-byte block
and the value each gives. Run by `make check-speed` (in the Wine prefix of the tests).

Usage: check_speed.py [ROUNDS]   (9 by default)"""
import statistics
import subprocess
import sys
from pathlib import Path

EXE = Path(__file__).resolve().parents[1] / "build" / "win" / "bench" / "check_speed.exe"
CANDIDATES = ["page-touch", "word-sum", "crc32", "crc32-slice8", "crc32-slice16", "adler32", "xxh32", "xxh64"]


def main(argv):
    rounds = int(argv[1]) if len(argv) > 1 else 9
    print(f"{'candidate':<15} {'cold ms':>9} {'warm ms':>9}  value")
    for name in CANDIDATES:
        cold, warm, values = [], [], set()
        for _ in range(rounds):
            out = subprocess.run(["wine", str(EXE), name, str(rounds)], capture_output=True, text=True, check=True)
            _, _, first, median, value = out.stdout.split()
            cold.append(float(first))
            warm.append(float(median))
            values.add(value)
        print(f"{name:<15} {statistics.median(cold):9.2f} {statistics.median(warm):9.2f}  {','.join(sorted(values))}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
