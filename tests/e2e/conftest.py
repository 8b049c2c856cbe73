import os
import subprocess

import pytest


def _worker_prefixes():
    """This worker's X server and its two Wine prefixes: windows unmanaged and managed.

    scripts/test.sh makes one X server and two prefix copies for each pytest-xdist worker and
    lists them in VQ_WORKER_DISPLAYS, VQ_WORKER_PREFIXES and VQ_WORKER_MANAGED_PREFIXES, so that
    tests running at once never see each other's windows, focus or files. Outside it, both are the
    prefix of the environment."""
    displays = os.environ.get("VQ_WORKER_DISPLAYS")
    unmanaged = os.environ.get("VQ_WORKER_PREFIXES")
    managed = os.environ.get("VQ_WORKER_MANAGED_PREFIXES")
    if not (displays and unmanaged and managed):
        prefix = os.environ.get("WINEPREFIX")
        return prefix, prefix
    index = int(os.environ.get("PYTEST_XDIST_WORKER", "gw0").removeprefix("gw"))
    os.environ["DISPLAY"] = displays.split(",")[index]
    return unmanaged.split(",")[index], managed.split(",")[index]


UNMANAGED_PREFIX, MANAGED_PREFIX = _worker_prefixes()

from harness.driver import ACTIVATION_COMMANDS, URL_LOG, WAIT, Driver, urls, wait_until  # noqa: E402
from harness.faults import as_root  # noqa: E402
from harness.game import GameFolder  # noqa: E402
from harness.installer import Installer  # noqa: E402
from harness.paths import EXE  # noqa: E402


def pytest_configure(config):
    config.addinivalue_line(
        "markers",
        "activation: the test is about activation or the keyboard focus (real keys, mouse presses, "
        "activating a window), so it runs with managed windows, as on a desktop; every other test "
        "runs with unmanaged windows, which Wine hides without waiting for a window manager")


@pytest.fixture(autouse=True)
def wine_prefix(request):
    """The prefix for the test: managed windows for tests marked activation, unmanaged otherwise.
    Everything the test starts under Wine inherits it."""
    managed = request.node.get_closest_marker("activation") is not None
    prefix = MANAGED_PREFIX if managed else UNMANAGED_PREFIX
    if prefix:
        os.environ["WINEPREFIX"] = prefix
    yield prefix


_drivers = {}


@pytest.fixture
def driver(request, wine_prefix):
    """One uidriver for each prefix for the session, started again should a test have ended it.
    A test that is not marked activation fails if it activated a window or used real input."""
    d = _drivers.get(wine_prefix)
    if d is None or not d.alive():
        d = _drivers[wine_prefix] = Driver()
    d.commands_used.clear()
    yield d
    if request.node.get_closest_marker("activation") is None and wine_prefix != MANAGED_PREFIX:
        used = d.commands_used & ACTIVATION_COMMANDS
        assert not used, f"the test uses {sorted(used)}: mark it @pytest.mark.activation"


def pytest_sessionfinish(session, exitstatus):
    for d in _drivers.values():
        d.close()


@pytest.fixture
def url_log(driver):
    """The log of addresses the stand-in browser was asked to open, cleared for the test."""
    URL_LOG.write_text("")
    return URL_LOG


@pytest.fixture
def game(tmp_path) -> GameFolder:
    return GameFolder(tmp_path / "game")


@pytest.fixture
def run(driver):
    """Starts the installer in a folder; every installer started is ended after the test."""
    started = []

    def start(folder: GameFolder, cwd=None, drive=None) -> Installer:
        inst = Installer(driver, folder, cwd, drive)
        started.append(inst)
        return inst

    yield start
    # A website an install of this test opened goes through a chain of program starts (Explorer,
    # rundll32, winebrowser, the stand-in browser) that can outlast the test on a busy machine and
    # land in the next test's log of addresses: wait until it has been opened. Not asserted here:
    # a test that ended its installer before the website was asked for leaves nothing to wait for,
    # and the tests that are about the website assert it themselves.
    if started:
        owed = started[0].urls_at_start + sum(inst.websites_owed for inst in started)
        wait_until(lambda: len(urls()) >= owed)
    for inst in started:
        if driver.alive() and inst.running():
            inst.kill()
        if inst.shell is not None:
            inst.shell.wait(timeout=WAIT)


@pytest.fixture
def small_disk(tmp_path):
    """A folder on its own small file system, the test user's: room for the installer and 40 MB
    more."""
    mount = tmp_path / "small"
    mount.mkdir()
    size = EXE.stat().st_size + 40 * 1024 * 1024
    options = f"size={size},uid={os.getuid()},gid={os.getgid()},mode=0755"
    result = subprocess.run(as_root(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(mount)]),
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    try:
        yield mount
    finally:
        subprocess.run(as_root(["umount", "-l", str(mount)]), check=False)
