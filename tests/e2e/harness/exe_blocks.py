"""The payload blocks inside a built installer, and copies of it as a damaged or cut-short
download would have them, for the e2e tests of the check of each block before it is written.

    at = block_offset(exe_bytes, block_bytes)     # where the block's bytes begin in the file
    damaged_copy(EXE, block("FontsTxdDefault"), folder / "VelquarinSetup.exe")
                                                  # 1 MiB of zeros in the middle of that block
    damaged_copy(EXE, block(...), target, start=0, length=16)
    cut_short_copy(EXE, target, missing=1 << 20)  # the last MiB missing

A block is found by its bytes, which occur once in the executable, right after the length (s32,
little-endian) of its envelope (payload/blocks.S). The second release of the tests has its own
blocks (build/ship/second-release/blocks/); pass its executable and its blocks' bytes."""
import struct
from pathlib import Path

MIB = 1 << 20
ENVELOPE_LENGTH_SIZE = 4


def block_offset(exe: bytes, block: bytes) -> int:
    """The offset in the executable's file at which the block's bytes begin."""
    at = exe.find(block)
    if at < ENVELOPE_LENGTH_SIZE:
        raise ValueError(f"a block of {len(block):,} bytes is not in the executable")
    if exe.find(block, at + 1) != -1:
        raise ValueError(f"a block of {len(block):,} bytes occurs twice in the executable")
    (length,) = struct.unpack_from("<i", exe, at - ENVELOPE_LENGTH_SIZE)
    if length != len(block):
        raise ValueError(f"the block at {at:#x} follows the length {length}, not {len(block)}")
    return at


def damaged_copy(exe: Path, block: bytes, target: Path, start=None, length=MIB) -> Path:
    """A copy of the executable at `target` with `length` bytes of the block zeroed from `start` in
    it (by default in its middle). Those bytes must not all be zeros already, so that the copy
    differs from the executable inside the block."""
    data = bytearray(exe.read_bytes())
    at = block_offset(data, block)
    if start is None:
        start = (len(block) - length) // 2
    if not 0 <= start <= len(block) - length or length <= 0:
        raise ValueError(f"{length} bytes from {start} do not lie inside a block of {len(block)}")
    if not any(block[start:start + length]):
        raise ValueError(f"the block's {length} bytes from {start} are zeros already")
    data[at + start:at + start + length] = bytes(length)
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)
    return target


def cut_short_copy(exe: Path, target: Path, missing: int) -> Path:
    """A copy of the executable at `target` without its last `missing` bytes."""
    data = exe.read_bytes()
    if not 0 < missing < len(data):
        raise ValueError(f"cannot leave {missing} bytes out of {len(data)}")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data[:-missing])
    return target
