"""A game folder with the installer in it, as a player sets it up."""
import os
import shutil
from pathlib import Path

from .paths import EXE

# The size of a stand-in gta_sa.exe that the installer takes for version 1.0.
SIZE_10 = 14_383_616


class GameFolder:
    """A folder with the installer (`exe`, the build's unless given) in it."""

    def __init__(self, path: Path, exe: Path = EXE):
        self.path = path
        path.mkdir(parents=True, exist_ok=True)
        self.exe = path / "VelquarinSetup.exe"
        try:
            os.link(exe, self.exe)
        except OSError:
            shutil.copyfile(exe, self.exe)

    def __truediv__(self, relative: str) -> Path:
        return self.path / relative

    def game_exe(self, size: int = SIZE_10):
        """A stand-in gta_sa.exe of the given size (sparse)."""
        with open(self.path / "gta_sa.exe", "wb") as f:
            f.truncate(size)

    def write(self, relative: str, data: bytes):
        p = self.path / relative
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_bytes(data)

    def seed(self, files: dict):
        """A version 1.0 gta_sa.exe and the given files (relative path: bytes)."""
        self.game_exe()
        for relative, data in files.items():
            self.write(relative, data)

    def snapshot(self) -> dict:
        """Every file and folder below the game folder with its bytes (None for a folder)."""
        out = {}
        for p in sorted(self.path.rglob("*")):
            rel = p.relative_to(self.path).as_posix()
            if rel == "VelquarinSetup.exe":
                continue
            out[rel] = None if p.is_dir() else p.read_bytes()
        return out

    def names(self) -> set:
        return set(self.snapshot())
