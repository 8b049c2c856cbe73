import os

import pytest


def _worker_environment():
    """Under pytest-xdist each worker drives its own X server and Wine prefix (scripts/test.sh
    makes them and lists them in VQ_WORKER_DISPLAYS / VQ_WORKER_PREFIXES), so that tests running
    at once never see each other's windows, focus or files. Set before anything starts Wine."""
    worker = os.environ.get("PYTEST_XDIST_WORKER")
    displays = os.environ.get("VQ_WORKER_DISPLAYS")
    prefixes = os.environ.get("VQ_WORKER_PREFIXES")
    if not (worker and displays and prefixes):
        return
    index = int(worker.removeprefix("gw"))
    os.environ["DISPLAY"] = displays.split(",")[index]
    os.environ["WINEPREFIX"] = prefixes.split(",")[index]


_worker_environment()

from harness import URL_LOG, Driver, GameFolder, Installer  # noqa: E402  (after the environment)

_driver = None


@pytest.fixture
def driver():
    """One uidriver for the session, started again should a test have ended it."""
    global _driver
    if _driver is None or not _driver.alive():
        _driver = Driver()
    return _driver


def pytest_sessionfinish(session, exitstatus):
    if _driver is not None:
        _driver.close()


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

    def start(folder: GameFolder, cwd=None) -> Installer:
        inst = Installer(driver, folder, cwd)
        started.append(inst)
        return inst

    yield start
    for inst in started:
        if driver.alive() and inst.running():
            inst.kill()
        if inst.shell is not None:
            inst.shell.wait(timeout=20)
