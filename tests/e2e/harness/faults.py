"""Faults: what a failing or killed run may leave, and how the tests bring a failure about (an
immutable file, a full disk; both need root)."""
import os
import subprocess
from contextlib import contextmanager
from pathlib import Path

TEMPORARY = ".vqtmp"
UNDO = ".vqundo"
ASIDE = ".vqold"  # one of the patch's files moved out of the way of a write until the operation ends
PUT_BACK = "已撤销本次安装所做的更改，游戏目录保持原样。"


def temporaries(root: Path):
    """The temporary files, the undo copies and the files moved out of the way below the folder."""
    return sorted(p.relative_to(root).as_posix() for suffix in (TEMPORARY, UNDO, ASIDE)
                  for p in root.rglob("*" + suffix))


def as_root(command: list) -> list:
    """The command as root: itself when the tests run as root, otherwise through sudo (for
    `make test` as a user with sudo, scripts/test.sh has sudo ask for the password before the tests)."""
    return command if os.geteuid() == 0 else ["sudo", "-n", *command]


@contextmanager
def immutable(path: Path):
    """The file can be neither changed, renamed nor removed, not even by its owner, until the block
    ends (chattr +i)."""
    subprocess.run(as_root(["chattr", "+i", str(path)]), check=True)
    try:
        yield
    finally:
        subprocess.run(as_root(["chattr", "-i", str(path)]), check=True)


def fill(folder: Path, leave: int):
    """Takes all the free space of the folder's file system but `leave` bytes."""
    stat = os.statvfs(folder)
    free = stat.f_bavail * stat.f_frsize
    assert free > leave, f"only {free} bytes free"
    with open(folder / "filler", "wb") as f:
        os.posix_fallocate(f.fileno(), 0, free - leave)
