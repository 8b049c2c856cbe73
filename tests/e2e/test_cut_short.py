"""A download cut short does not start at all: the system's loader refuses an executable that
lacks any of its sections' bytes (ERROR_BAD_EXE_FORMAT, 193), before any of the installer's code
runs, so no check of its own is needed for it. Wine tolerates only the last 511 bytes missing,
which in the installer are the zero padding of its last section, so every cut that loses a byte
of the program or its payload is refused; Windows refuses any cut short image."""
import pytest

from exe_blocks import cut_short_copy
from harness import EXE, DriverError, winpath

BAD_EXE_FORMAT = 193


@pytest.mark.parametrize("missing", [512, 4096, 1 << 20, EXE.stat().st_size // 2])
def test_a_cut_short_installer_is_refused_by_the_loader(tmp_path, driver, missing):
    cut = cut_short_copy(EXE, tmp_path / "VelquarinSetup.exe", missing)
    try:
        pid = driver("launch", winpath(cut), winpath(tmp_path))
    except DriverError as refused:
        assert f"CreateProcess failed: {BAD_EXE_FORMAT}" in str(refused)
    else:
        driver("kill", pid)
        pytest.fail(f"the installer without its last {missing} bytes started")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["VelquarinSetup.exe"]
