import pytest

from harness import URL_LOG, Driver, GameFolder, Installer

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
