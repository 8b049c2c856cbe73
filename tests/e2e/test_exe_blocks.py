"""exe_blocks, the helper that makes damaged copies of the installer: every block of the catalogue
is found once, right after its envelope's length, in both releases' executables; a damaged copy
differs from the executable exactly in the zeroed bytes of the block; a cut-short copy is the
executable's beginning. (That the installer then refuses the block is the operations' tests'.)
And the second release is what the update tests take it for: its Chinese text differs from the
first build's and no other block does, and it carries the first build's files as an earlier
release's (their digests are in its table, not in the first build's)."""
import re

import pytest

from harness.exe_blocks import block_offset, cut_short_copy, damaged_copy
from harness.paths import BLOCKS, EXE, ROOT, SECOND_BLOCKS, SECOND_EXE
NAMES = re.findall(r"^VQ_BLOCK\((\w+),", (ROOT / "payload" / "Blocks.def").read_text(), re.M)


@pytest.mark.parametrize("exe, blocks", [(EXE, BLOCKS), (SECOND_EXE, SECOND_BLOCKS)],
                         ids=["first", "second"])
def test_each_block_is_found_once_after_its_length(exe, blocks):
    data = exe.read_bytes()
    offsets = {name: block_offset(data, (blocks / f"{name}.bin").read_bytes()) for name in NAMES}
    assert len(offsets) == len(NAMES) > 0
    assert sorted(offsets.values()) == [offsets[name] for name in NAMES]  # in the catalogue's order


def test_a_damaged_copy_differs_in_the_zeroed_bytes_alone(tmp_path):
    block = (BLOCKS / "FontsTxdDefault.bin").read_bytes()
    original = EXE.read_bytes()
    at = block_offset(original, block)
    copy = damaged_copy(EXE, block, tmp_path / "VelquarinSetup.exe").read_bytes()
    middle = (len(block) - (1 << 20)) // 2
    assert len(copy) == len(original)
    assert copy[:at + middle] == original[:at + middle]
    assert copy[at + middle:at + middle + (1 << 20)] == bytes(1 << 20)
    assert copy[at + middle + (1 << 20):] == original[at + middle + (1 << 20):]
    assert copy != original

    first = damaged_copy(EXE, block, tmp_path / "first.exe", start=0, length=16).read_bytes()
    assert first[at:at + 16] == bytes(16) and first[at + 16:] == original[at + 16:]
    with pytest.raises(ValueError):
        damaged_copy(EXE, block, tmp_path / "outside.exe", start=len(block) - 8, length=16)


def test_a_cut_short_copy_is_the_beginning(tmp_path):
    copy = cut_short_copy(EXE, tmp_path / "VelquarinSetup.exe", missing=1 << 20).read_bytes()
    assert copy == EXE.read_bytes()[:-(1 << 20)]


def test_the_second_release_differs_in_its_text_and_knows_the_first_builds_files():
    differ = [name for name in NAMES
              if (BLOCKS / f"{name}.bin").read_bytes() != (SECOND_BLOCKS / f"{name}.bin").read_bytes()]
    assert differ == ["PatchAmericanGxt"]
    first, second = EXE.read_bytes(), SECOND_EXE.read_bytes()
    lines = (BLOCKS / "patch-files.txt").read_text().splitlines()
    assert lines
    for line in lines:
        digest = bytes.fromhex(line.split()[0])
        assert digest in second and digest not in first, line
