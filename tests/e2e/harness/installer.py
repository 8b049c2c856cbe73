"""A running installer: its windows, its controls, its notices and its process, through uidriver."""
import subprocess
import time
from pathlib import Path

from .driver import WAIT, Driver, DriverError, urls, wait_until
from .game import GameFolder
from .paths import winpath

MAIN_TITLE = "VelquarinDUVA6 - Quenmarro"
LICENCE_TITLE = "Velquarin许可协议 - Quenmarro"
FONT_TITLE = "Velquarin字体更换 - Quenmarro"
ABOUT_TITLE = "关于Velquarin - Quenmarro"
WEBSITE = "http://www.quenmarro.example/"
# The install's done notice; once it is dismissed the installer opens the website.
INSTALL_DONE = ("安装提示", "汉化安装成功完成!")


class Installer:
    """A running installer."""

    # Wine cannot start a program by a path longer than this from another program; such a
    # folder is entered from the shell instead, as a user would.
    LONGEST_LAUNCH_PATH = 250

    def __init__(self, driver: Driver, folder: GameFolder, cwd: Path = None, drive: str = None):
        """Starts the installer of the folder, in `cwd` (else the folder); with `drive` ("R:"), the
        folder is that drive's root and the installer is started there by the drive's name."""
        self.driver = driver
        self.folder = folder
        self.main = None
        self.shell = None
        # The addresses logged before it started, and the website openings it owes: one for each
        # install done notice dismissed, waited for when the test ends (conftest.run).
        self.urls_at_start = len(urls())
        self.websites_owed = 0
        if drive is not None:
            self.pid = driver("launch", f"{drive}\\{folder.exe.name}", f"{drive}\\")
        elif len(winpath(folder.exe)) < self.LONGEST_LAUNCH_PATH:
            self.pid = driver("launch", winpath(folder.exe), winpath(cwd or folder.path))
        else:
            self.shell = subprocess.Popen(["wine", "./VelquarinSetup.exe"], cwd=folder.path,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.pid = self._first_window_pid()
            driver("attach", self.pid)

    def _first_window_pid(self, timeout=WAIT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for title in (LICENCE_TITLE, MAIN_TITLE):
                try:
                    return self.driver("find-any", title, 250)["pid"]
                except DriverError:
                    pass
        raise DriverError("the installer showed no window")

    # Windows
    def window(self, title: str, timeout=WAIT):
        return self.driver("find", self.pid, title, int(timeout * 1000))

    def children(self, window) -> list:
        return self.driver("children", window["hwnd"])

    def child(self, window, text: str):
        for c in self.children(window):
            if c["text"] == text:
                return c
        raise AssertionError(f"no control {text!r} in {window['text']!r}")

    def info(self, window):
        return self.driver("info", window["hwnd"])

    def ready(self, timeout=WAIT):
        """Waits for MainWindow, passing the licence window that comes first (by "同意")."""
        end = time.monotonic() + timeout
        while True:
            try:
                self.click(self.child(self.window(LICENCE_TITLE, timeout=0.25), "同意"))
            except AssertionError:  # no licence window (yet, or any more)
                pass
            try:
                self.main = self.window(MAIN_TITLE, timeout=0.25)
                return self.main
            except DriverError:
                if time.monotonic() > end:
                    raise

    def top_windows(self) -> list:
        """Every top-level window of the process, hidden ones included."""
        return self.driver("windows", self.pid)

    def activate(self, window):
        """Brings the window to the foreground and returns once it is the active window (a window
        manager takes its time, longer on a busy machine), so that real keys and clicks reach it."""
        self.driver("activate", window["hwnd"])
        assert wait_until(lambda: self.driver("focus", window["hwnd"])["active"] == window["hwnd"]), \
            f"{window['text']!r} did not become the active window"

    def key(self, vk: int, modifier: str = ""):
        """A real key press, to the foreground window, with "shift" or "alt" held if given."""
        self.driver("key", vk, modifier)

    def mouse(self, window, x: int, y: int):
        """A real left-button click at a point of the window's client area; returns the handle of
        the window that was under that point."""
        ox, oy = self.info(window)["origin"]
        return self.driver("mouse", ox + x, oy + y)["under"]

    def click(self, control):
        self.driver("click", control["hwnd"])

    def press(self, caption: str, window=None):
        self.click(self.child(window or self.main, caption))

    # Message boxes
    def notice(self, timeout=WAIT):
        return self.driver("notice", self.pid, int(timeout * 1000))

    def dismiss(self, notice):
        self.driver("dismiss", notice["hwnd"])
        if (notice["title"], notice["text"]) == INSTALL_DONE:
            self.websites_owed += 1

    def expect_notice(self, title: str, text: str = None, timeout=WAIT):
        n = self.notice(timeout)
        assert n["title"] == title, n
        if text is not None:
            assert n["text"] == text, n
        self.dismiss(n)
        return n

    def no_notice(self, wait=1.0):
        """Fails if a notice shows within `wait` seconds. What does not happen has no event to wait
        for, so this is the one fixed wait: the time in which the notice would have come."""
        try:
            n = self.driver("notice", self.pid, int(wait * 1000))
        except DriverError:
            return
        raise AssertionError(f"unexpected notice {n}")

    # The process
    def exit_code(self, timeout=WAIT):
        return int(self.driver("wait-exit", self.pid, int(timeout * 1000)))

    def running(self) -> bool:
        try:
            self.driver("wait-exit", self.pid, 0)
            return False
        except DriverError:
            return True

    def kill(self):
        self.driver("kill", self.pid)
