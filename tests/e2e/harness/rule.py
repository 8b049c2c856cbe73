"""The rule of the player's files, as a model of what each operation makes of a folder.

Bytes that are neither the game's own file as the installer carries it nor one of the patch's
files are never overwritten or removed unless they are kept first, as "<name>.orig" (an older
kept copy moving aside, unchanged, to the next free "<name>.orig.N"). The files and their blocks
are read from the catalogue, payload/Blocks.def, as the installer reads them. A state is a
snapshot of the folder (GameFolder.snapshot)."""
import re

from .faults import TEMPORARY, UNDO
from .paths import ROOT, block


def _game_files() -> dict:
    """Each file the operations replace, in the install's order: the block the install writes,
    the stock block (or None), and every block the installer carries for it."""
    files = {}
    for line in (ROOT / "payload" / "Blocks.def").read_text().splitlines():
        m = re.match(r'VQ_BLOCK\((\w+), "([^"]+)", (\w+),', line)
        if not m:
            continue
        name, target, role = m.groups()
        rel = target.replace("\\\\", "/").lstrip("/")
        f = files.setdefault(rel, {"installed": None, "stock": None, "carried": []})
        f["carried"].append(name)
        if role == "Installed":
            f["installed"] = name
        elif role == "Stock":
            f["stock"] = name
    return files


GAME_FILES = _game_files()


def is_block(data) -> bool:
    return data is not None and any(data == block(n) for f in GAME_FILES.values() for n in f["carried"])


def kind(state: dict, rel: str, at: str = None) -> str:
    """What the entry `at` (the file `rel` itself unless given: one of its kept copies) holds:
    missing, folder, stock, patch or own."""
    at = at or rel
    if at not in state:
        return "missing"
    if state[at] is None:
        return "folder"
    for name in GAME_FILES[rel]["carried"]:
        if state[at] == block(name):
            return "stock" if name == GAME_FILES[rel]["stock"] else "patch"
    return "own"


def keep(state: dict, rel: str):
    kept = rel + ".orig"
    if kept in state:
        n = 1
        while f"{kept}.{n}" in state:
            n += 1
        state[f"{kept}.{n}"] = state[kept]
    state[kept] = state.pop(rel)


def _recover(state: dict):
    """What every operation first makes of what a killed run left: its temporary files go; an undo
    copy ("<name>.vqundo", which earlier releases made) goes back over its file where that is
    missing, the patch's or the game's own, and is kept as the next "<name>.orig.N" beside anything
    else."""
    for rel in GAME_FILES:
        state.pop(rel + TEMPORARY, None)
        undo = rel + UNDO
        if undo not in state:
            continue
        if kind(state, rel) in ("missing", "patch", "stock"):
            state[rel] = state.pop(undo)
        else:
            n = 1
            while f"{rel}.orig.{n}" in state:
                n += 1
            state[f"{rel}.orig.{n}"] = state.pop(undo)


def _write(state: dict, rel: str, name: str):
    if kind(state, rel) == "own":
        keep(state, rel)
    state[rel] = block(name)


def installed(before: dict) -> dict:
    """The folder after an install over `before` (a snapshot)."""
    state = dict(before)
    _recover(state)
    state.update({"text": None, "models": None})
    for rel, f in GAME_FILES.items():
        _write(state, rel, f["installed"])
    return state


def with_font(before: dict, name: str) -> dict:
    """The folder after a font button that writes the block `name`."""
    state = dict(before)
    _recover(state)
    _write(state, "models/fonts.txd", name)
    return state


def uninstalled(before: dict) -> dict:
    """The folder after an uninstall: each kept copy back where the file is missing, the patch's
    or the game's own (one holding the patch's bytes goes); without one, the game's own file over
    the patch's, and the patch's files the game has no file for removed; anything else stays, and
    its kept copy too."""
    state = dict(before)
    _recover(state)
    for rel, f in reversed(list(GAME_FILES.items())):
        kept = rel + ".orig"
        has_kept = kept in state
        if has_kept and kind(state, rel, kept) == "patch":
            del state[kept]
            has_kept = False
        now = kind(state, rel)
        if has_kept:
            if now in ("missing", "patch", "stock"):
                state[rel] = state.pop(kept)
        elif now in ("missing", "patch"):
            if f["stock"]:
                state[rel] = block(f["stock"])
            else:
                state.pop(rel, None)
    return state


def own_files(state: dict) -> set:
    """The bytes of every file of the folder that is none of the installer's blocks."""
    return {data for rel, data in state.items() if data is not None and rel != "gta_sa.exe" and not is_block(data)}
