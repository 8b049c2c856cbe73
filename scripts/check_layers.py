#!/usr/bin/env python3
"""Checks that every include of the installer's sources points down the layers: a folder includes
headers of its own folder and of the folders below it, never of one above it.

    app -> windows -> gamefolder -> platform
                               \\-> payload
           windows -> assets -> payload (its little-endian readers)

Inside a folder the files read top-down as well: no file includes one that includes it back,
directly or through others of the folder (a header and its .cpp count as one).

Usage: check_layers.py [ROOT]   (exit 1 and one line per upward include or circle when there is one)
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


def includes_inside(root: Path, folder: str):
    """{unit: units of the same folder it includes}; a unit is a file's path in the folder without
    its suffix, so that Frame.h and Frame.cpp are one."""
    base = root / folder
    units = {}
    headers = {}
    for source in sorted(base.rglob("*")):
        if source.suffix in (".h", ".cpp"):
            unit = source.relative_to(base).with_suffix("").as_posix()
            units.setdefault(unit, set())
            if source.suffix == ".h":
                headers.setdefault(source.name, unit)
    for source in sorted(base.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        unit = source.relative_to(base).with_suffix("").as_posix()
        for name in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
            if name.startswith(folder + "/"):
                name = name[len(folder) + 1:]
            target = headers.get(Path(name).name) if "/" not in name else name.removesuffix(".h")
            if target in units and target != unit:
                units[unit].add(target)
    return units


def circles(root: Path):
    """One line for each circle of includes inside a folder."""
    problems = []
    for folder in BELOW:
        graph = includes_inside(root, folder)
        state = {}  # unit -> 1 while on the path, 2 when done
        path = []

        def visit(unit):
            state[unit] = 1
            path.append(unit)
            for target in sorted(graph[unit]):
                if state.get(target) == 1:
                    circle = path[path.index(target):] + [target]
                    problems.append(f"{folder}/: {' -> '.join(circle)}: these files include one another in a "
                                    "circle; move what the lower one needs below both")
                elif target not in state:
                    visit(target)
            path.pop()
            state[unit] = 2

        for unit in sorted(graph):
            if unit not in state:
                visit(unit)
    return problems


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    problems = upward_includes(root) + circles(root)
    for line in problems:
        print(line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
