"""The rule of the player's files, as a model of what each operation makes of a folder.

Bytes that are neither the game's own file as the installer carries it nor one of the patch's
files are never overwritten or removed unless they are kept first, as "<name>.orig" (an older
kept copy moving aside, unchanged, to the next free "<name>.orig.N"; a kept copy that holds one of
the patch's files is nobody's and goes instead). The files and their blocks are read from the
catalogue, payload/Blocks.def, as the installer reads them. A state is a snapshot of the folder
(GameFolder.snapshot)."""
import re

from .faults import ASIDE, TEMPORARY, UNDO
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
    if kind(state, rel, kept) == "patch":
        del state[kept]
    elif kept in state:
        n = 1
        while f"{kept}.{n}" in state:
            n += 1
        state[f"{kept}.{n}"] = state[kept]
    state[kept] = state.pop(rel)


def _recover(state: dict):
    """What every operation first makes of what a killed run left: its temporary files go, and the
    patch's files it had moved out of the way; an undo
    copy ("<name>.vqundo", which earlier releases made) goes back over its file where that is
    missing, the patch's or the game's own, and is kept as the next "<name>.orig.N" beside anything
    else."""
    for rel in GAME_FILES:
        state.pop(rel + TEMPORARY, None)
        for aside in (rel + ASIDE, rel + ".orig" + ASIDE):
            if kind(state, rel, aside) == "patch":
                del state[aside]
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


def older_kept(state: dict, rel: str) -> list:
    """The names of the older kept copies of the file: "<name>.orig.<number>"."""
    return [name for name in state if re.fullmatch(re.escape(rel + ".orig.") + r"\d+", name)]


def uninstalled(before: dict) -> dict:
    """The folder after an uninstall: each kept copy back where the file is missing, the patch's
    or the game's own (one holding the patch's bytes goes, as does an older one that does; a folder
    at the kept name is the player's); without one, the game's own file over the patch's, and the
    patch's files the game has no file for removed; anything else stays, and its kept copy too.
    When that would take nothing of the patch's out and put nothing back, nothing changes at all."""
    return _uninstall(before)[0]


def patch_left(before: dict) -> bool:
    """Whether an uninstall finds anything of the patch's to take out or put back in the folder
    (else it says that the patch is not installed)."""
    return _uninstall(before)[1]


def _uninstall(before: dict) -> tuple:
    state = dict(before)
    _recover(state)
    recovered = dict(state)
    undone = False
    for rel, f in reversed(list(GAME_FILES.items())):
        kept = rel + ".orig"
        for copy in [kept, *older_kept(state, rel)]:
            if kind(state, rel, copy) == "patch":
                del state[copy]
                undone = True
        has_kept = kind(state, rel, kept) not in ("missing", "folder")
        now = kind(state, rel)
        undone = undone or now == "patch" or (has_kept and now in ("missing", "patch", "stock"))
        if has_kept:
            if now in ("missing", "patch", "stock"):
                state[rel] = state.pop(kept)
        elif now in ("missing", "patch"):
            if f["stock"]:
                state[rel] = block(f["stock"])
            else:
                state.pop(rel, None)
    return (state if undone else recovered), undone


def own_files(state: dict) -> set:
    """The bytes of every file of the folder that is none of the installer's blocks."""
    return {data for rel, data in state.items() if data is not None and rel != "gta_sa.exe" and not is_block(data)}
