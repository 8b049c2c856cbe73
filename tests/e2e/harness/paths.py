"""Where things are: the tree, the build's outputs the tests run, and the blocks the installer
carries."""
import functools
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
BUILD = ROOT / "build"
EXE = BUILD / "dist" / "VelquarinSetup.exe"
TEST_PROGRAMS = BUILD / "win" / "tests"
DRIVER = TEST_PROGRAMS / "driver" / "uidriver.exe"
HOLDFILE = TEST_PROGRAMS / "driver" / "holdfile.exe"
BLOCKS = BUILD / "ship" / "blocks"  # the blocks the installer carries
# The tests' second release: this tree with other Chinese text, carrying the first build's files as
# an earlier release's (tests/second_release).
SECOND_RELEASE = BUILD / "ship" / "second-release"
SECOND_EXE = SECOND_RELEASE / "VelquarinSetup.exe"
SECOND_BLOCKS = SECOND_RELEASE / "blocks"


def winpath(path) -> str:
    """The path as Wine's programs see it (Z: is /)."""
    return "Z:" + str(path).replace("/", "\\")


@functools.lru_cache(maxsize=None)
def block(name: str) -> bytes:
    """The bytes of the block of that name (payload/Blocks.def)."""
    return (BLOCKS / f"{name}.bin").read_bytes()
