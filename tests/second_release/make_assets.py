#!/usr/bin/env python3
"""The assets of the second release, for the e2e tests of an update: what a maintainer would have
in the tree when building the patch's next release after this one.

  make_assets.py --assets DIR --blocks DIR --out DIR

Into OUT (the second release's assets folder) go:
  text/      the stand-in text with the first two Chinese phrases swapped, so that the patch's
             Chinese text (PatchAmericanGxt) differs from the first build's and no other block does;
  glyphs/    as they are;
  payload/   the first build's blocks (BLOCKS) of every block not made from the text, linked, so that
             payloadgen takes them as given files instead of rendering the fonts again.
(Its earlier releases' lists are those of assets/earlier and the first build's patch-files.txt,
which the build gives earliergen as they are.)
"""
import argparse
import re
import shutil
import sys
from pathlib import Path


def swapped_phrases(text: str) -> str:
    """The text with its first two phrase lines (neither empty nor a # comment) swapped."""
    lines = text.split("\n")
    phrases = [i for i, line in enumerate(lines) if line.strip() and not line.startswith("#")]
    if len(phrases) < 2 or lines[phrases[0]] == lines[phrases[1]]:
        sys.exit("make_assets: the Chinese text has no two different phrases to swap")
    a, b = phrases[:2]
    lines[a], lines[b] = lines[b], lines[a]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--blocks", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    root = args.assets.parent
    out = args.out
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(args.assets / "text", out / "text")
    shutil.copytree(args.assets / "glyphs", out / "glyphs")
    chinese = out / "text" / "chinese.txt"
    chinese.write_bytes(swapped_phrases(chinese.read_bytes().decode("utf-8")).encode("utf-8"))

    # The blocks payloadgen does not make from the text: the texture dictionaries (the loader comes
    # with --loader).
    catalogue = (root / "payload" / "Blocks.def").read_text()
    (out / "payload").mkdir()
    for name in re.findall(r"^VQ_BLOCK\((\w+), [^,]+, \w+, \d+, Txd,", catalogue, re.M):
        (out / "payload" / f"{name}.bin").symlink_to((args.blocks / f"{name}.bin").resolve())

    return 0


if __name__ == "__main__":
    sys.exit(main())
