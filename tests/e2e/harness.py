"""Drives the real installer under Wine through its windows, as a user would.

The tests talk to uidriver.exe (tests/driver), which runs under Wine beside the installer and
answers each command with one line of JSON. Paths given to it are Windows paths (Z: is /).
"""
import json
import os
import shutil
import subprocess
import time
from contextlib import contextmanager
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"
EXE = BUILD / "dist" / "VelquarinSetup.exe"
DRIVER = BUILD / "win" / "tests" / "driver" / "uidriver.exe"
BLOCKS = BUILD / "ship" / "blocks"  # the blocks the installer carries

MAIN_TITLE = "VelquarinDUVA6 - Quenmarro"
LICENCE_TITLE = "Velquarin许可协议 - Quenmarro"
FONT_TITLE = "Velquarin字体更换 - Quenmarro"
WEBSITE = "http://www.quenmarro.example/"

# Sizes of gta_sa.exe around the edges of the version classes.
SIZE_10 = 14_383_616


def winpath(path) -> str:
    return "Z:" + str(path).replace("/", "\\")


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


# One log for each worker of each run (the XP pass runs beside the main one).
URL_LOG = BUILD / f"e2e-urls{os.environ.get('VQ_WINVER', '')}{os.environ.get('PYTEST_XDIST_WORKER', '')}.log"


def urls() -> list:
    """The addresses the stand-in browser was asked to open since the log was last cleared."""
    return URL_LOG.read_text().split() if URL_LOG.exists() else []


def block(name: str) -> bytes:
    return (BLOCKS / f"{name}.bin").read_bytes()


class DriverError(AssertionError):
    pass


# Driver commands that need the window to be active or move the real keyboard or mouse.
ACTIVATION_COMMANDS = frozenset({"activate", "key", "mouse"})


class Driver:
    """One uidriver.exe process for the whole test session."""

    def __init__(self):
        self.commands_used = set()
        # Every process started under Wine inherits this, down to the stand-in browser.
        os.environ["VQ_URL_LOG"] = str(URL_LOG)
        self.proc = subprocess.Popen(
            ["wine", str(DRIVER)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, encoding="utf-8", bufsize=1)

    def __call__(self, *args):
        self.commands_used.add(args[0])
        line = "\t".join(str(a) for a in args)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise DriverError("uidriver ended")
        reply = json.loads(answer)
        if not reply["ok"]:
            raise DriverError(f"{args[0]}: {reply['error']}")
        return reply["value"]

    def alive(self) -> bool:
        return self.proc.poll() is None

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()


class GameFolder:
    """A folder with the installer in it, as a user would set it up."""

    def __init__(self, path: Path):
        self.path = path
        path.mkdir(parents=True, exist_ok=True)
        exe = path / "VelquarinSetup.exe"
        try:
            os.link(EXE, exe)
        except OSError:
            shutil.copyfile(EXE, exe)
        self.exe = exe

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


class Installer:
    """A running installer."""

    # Wine cannot start a program by a path longer than this from another program; such a
    # folder is entered from the shell instead, as a user would.
    LONGEST_LAUNCH_PATH = 250

    def __init__(self, driver: Driver, folder: GameFolder, cwd: Path = None):
        self.driver = driver
        self.folder = folder
        self.main = None
        self.shell = None
        if len(winpath(folder.exe)) < self.LONGEST_LAUNCH_PATH:
            self.pid = driver("launch", winpath(folder.exe), winpath(cwd or folder.path))
        else:
            self.shell = subprocess.Popen(["wine", "./VelquarinSetup.exe"], cwd=folder.path,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.pid = self._first_window_pid()
            driver("attach", self.pid)

    def _first_window_pid(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for title in (LICENCE_TITLE, MAIN_TITLE):
                try:
                    return self.driver("find-any", title, 250)["pid"]
                except DriverError:
                    pass
        raise DriverError("the installer showed no window")

    # Windows
    def window(self, title: str, timeout=20):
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

    def ready(self, timeout=20):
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
        self.driver("activate", window["hwnd"])

    def key(self, vk: int, modifier: str = ""):
        """A real key press, to the foreground window, with "shift" or "alt" held if given."""
        self.driver("key", vk, modifier)

    def mouse(self, window, x: int, y: int):
        """A real left-button click at a point of the window's client area."""
        ox, oy = self.info(window)["origin"]
        self.driver("mouse", ox + x, oy + y)

    def click(self, control):
        self.driver("click", control["hwnd"])

    def press(self, caption: str, window=None):
        self.click(self.child(window or self.main, caption))

    # Message boxes
    def notice(self, timeout=30):
        return self.driver("notice", self.pid, int(timeout * 1000))

    def dismiss(self, notice):
        self.driver("dismiss", notice["hwnd"])

    def expect_notice(self, title: str, text: str = None, timeout=30):
        n = self.notice(timeout)
        assert n["title"] == title, n
        if text is not None:
            assert n["text"] == text, n
        self.dismiss(n)
        return n

    def no_notice(self, wait=1.0):
        try:
            n = self.driver("notice", self.pid, int(wait * 1000))
        except DriverError:
            return
        raise AssertionError(f"unexpected notice {n}")

    # The process
    def exit_code(self, timeout=20):
        return int(self.driver("wait-exit", self.pid, int(timeout * 1000)))

    def running(self) -> bool:
        try:
            self.driver("wait-exit", self.pid, 0)
            return False
        except DriverError:
            return True

    def kill(self):
        self.driver("kill", self.pid)


def wait_until(predicate, timeout=10.0, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()
