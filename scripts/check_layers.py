#!/usr/bin/env python3
"""Checks that every include of the installer's sources points down the layers: a folder includes
headers of its own folder and of the folders below it, never of one above it.

    app -> windows -> gamefolder -> platform
                               \\-> payload
           windows -> assets -> payload (its little-endian readers)

Usage: check_layers.py [ROOT]   (exit 1 and one line per upward include when there is one)
"""
import re
import sys
from pathlib import Path

# Each folder and the folders it may include from (besides itself).
BELOW = {
    "app": {"windows", "gamefolder", "platform", "payload", "assets"},
    "windows": {"gamefolder", "platform", "payload", "assets"},
    "gamefolder": {"platform", "payload"},
    "platform": set(),
    "payload": set(),
    "assets": {"payload"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def headers_by_name(root: Path):
    """Each header's file name and the folder it lives in."""
    found = {}
    for folder in BELOW:
        for header in (root / folder).rglob("*.h"):
            found.setdefault(header.name, set()).add(folder)
    return found


def upward_includes(root: Path):
    owners = headers_by_name(root)
    problems = []
    for folder, allowed in BELOW.items():
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp", ".rc"):
                continue
            for name in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                first = name.split("/")[0]
                if "/" in name and first in BELOW:
                    homes = {first}
                else:
                    homes = owners.get(Path(name).name, set())
                if not homes or folder in homes:
                    continue
                if not homes & allowed:
                    problems.append(f"{source.relative_to(root)}: includes {name} from "
                                    f"{'/'.join(sorted(homes))}/, a folder above {folder}/")
    return problems


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    problems = upward_includes(root)
    for line in problems:
        print(line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
