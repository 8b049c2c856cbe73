"""Drives the real installer under Wine through its windows, as a user would.

The tests talk to uidriver.exe (tests/driver), which runs under Wine beside the installer and
answers each command with one line of JSON. Paths given to it are Windows paths (Z: is /).

Everything the test modules share lives here (the fixtures in conftest.py): how each window is
opened, the install and the font window as other tests use them, and the faults' helpers. No test
module imports another.
"""
import functools
import json
import os
import re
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
ABOUT_TITLE = "关于Velquarin - Quenmarro"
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


@functools.lru_cache(maxsize=None)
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


# ---- Opening each window, from a fresh start of the installer

def open_main(inst):
    return inst.ready()


def open_licence(inst):
    return inst.window(LICENCE_TITLE)


def open_font(inst):
    inst.folder.write("gta_cn.exe", b"MZ")  # the font window's gate looks for the loader alone
    inst.ready()
    inst.press("更换中文字体")
    return inst.window(FONT_TITLE)


def open_about(inst):
    inst.ready()
    inst.press("关于")
    return inst.window(ABOUT_TITLE)


# ---- The install, and the font window of a ready installer

V10 = ("主程序检测", "这是1.0的游戏主程序，我们的汉化补丁支持1.0，所以，游戏愉快。")
INSTALL_DONE = ("安装提示", "汉化安装成功完成!")

# What an installed patch leaves: each file and its block.
INSTALLED = {
    "gta_cn.exe": "LoaderExe",
    "text/american.gxt": "PatchAmericanGxt",
    "text/spanish.gxt": "PatchSpanishGxt",
    "models/fonts.txd": "FontsTxdDefault",
}


def assert_installed(game: GameFolder):
    for rel, name in INSTALLED.items():
        assert (game / rel).read_bytes() == block(name), rel


def install(inst, website=True):
    """A whole install of version 1.0; returns once the website it opens has been asked for, so
    that no browser start of this test is left to land in the next one."""
    opened = len(urls())
    inst.press("安装汉化")
    inst.expect_notice(*V10)
    inst.expect_notice(*INSTALL_DONE)
    if website:
        assert wait_until(lambda: len(urls()) > opened, timeout=15), "the website was not opened"


def open_font_window(inst):
    inst.press("更换中文字体")
    return inst.window(FONT_TITLE)


def choose(inst, window, button, title="字体更换"):
    """Presses a font button; returns the text of the notice it shows."""
    inst.press(button, window)
    n = inst.notice()
    assert n["title"] == title, n
    inst.dismiss(n)
    return n["text"]


# ---- The rule of the player's files, as a model of what each operation makes of a folder
#
# Bytes that are neither the game's own file as the installer carries it nor one of the patch's
# files are never overwritten or removed unless they are kept first, as "<name>.orig" (an older
# kept copy moving aside, unchanged, to the next free "<name>.orig.N"). The files and their blocks
# are read from the catalogue, payload/Blocks.def, as the installer reads them.

def _game_files() -> dict:
    """Each file the operations replace, in the install's order: the block the install writes,
    the stock block (or None), and every block the installer carries for it."""
    files = {}
    for line in (ROOT / "payload" / "Blocks.def").read_text().splitlines():
        m = re.match(r'VQ_BLOCK\((\w+), "([^"]+)", (\w+),', line)
        if not m:
            continue
        name, target, role = m.groups()
        rel = target.replace("\\\\", "/").lstrip("/")
        f = files.setdefault(rel, {"installed": None, "stock": None, "carried": []})
        f["carried"].append(name)
        if role == "Installed":
            f["installed"] = name
        elif role == "Stock":
            f["stock"] = name
    return files


GAME_FILES = _game_files()


def is_block(data) -> bool:
    return data is not None and any(data == block(n) for f in GAME_FILES.values() for n in f["carried"])


def kind(state: dict, rel: str, at: str = None) -> str:
    """What the entry `at` (the file `rel` itself unless given: one of its kept copies) holds:
    missing, folder, stock, patch or own."""
    at = at or rel
    if at not in state:
        return "missing"
    if state[at] is None:
        return "folder"
    for name in GAME_FILES[rel]["carried"]:
        if state[at] == block(name):
            return "stock" if name == GAME_FILES[rel]["stock"] else "patch"
    return "own"


def keep(state: dict, rel: str):
    kept = rel + ".orig"
    if kept in state:
        n = 1
        while f"{kept}.{n}" in state:
            n += 1
        state[f"{kept}.{n}"] = state[kept]
    state[kept] = state.pop(rel)


def _recover(state: dict):
    """What every operation first makes of what a killed run left: its temporary files go; an undo
    copy ("<name>.vqundo", which earlier releases made) goes back over its file where that is
    missing, the patch's or the game's own, and is kept as the next "<name>.orig.N" beside anything
    else."""
    for rel in GAME_FILES:
        state.pop(rel + TEMPORARY, None)
        undo = rel + UNDO
        if undo not in state:
            continue
        if kind(state, rel) in ("missing", "patch", "stock"):
            state[rel] = state.pop(undo)
        else:
            n = 1
            while f"{rel}.orig.{n}" in state:
                n += 1
            state[f"{rel}.orig.{n}"] = state.pop(undo)


def _write(state: dict, rel: str, name: str):
    if kind(state, rel) == "own":
        keep(state, rel)
    state[rel] = block(name)


def installed(before: dict) -> dict:
    """The folder after an install over `before` (a snapshot)."""
    state = dict(before)
    _recover(state)
    state.update({"text": None, "models": None})
    for rel, f in GAME_FILES.items():
        _write(state, rel, f["installed"])
    return state


def with_font(before: dict, name: str) -> dict:
    """The folder after a font button that writes the block `name`."""
    state = dict(before)
    _recover(state)
    _write(state, "models/fonts.txd", name)
    return state


def uninstalled(before: dict) -> dict:
    """The folder after an uninstall: each kept copy back where the file is missing, the patch's
    or the game's own (one holding the patch's bytes goes); without one, the game's own file over
    the patch's, and the patch's files the game has no file for removed; anything else stays, and
    its kept copy too."""
    state = dict(before)
    _recover(state)
    for rel, f in reversed(list(GAME_FILES.items())):
        kept = rel + ".orig"
        has_kept = kept in state
        if has_kept and kind(state, rel, kept) == "patch":
            del state[kept]
            has_kept = False
        now = kind(state, rel)
        if has_kept:
            if now in ("missing", "patch", "stock"):
                state[rel] = state.pop(kept)
        elif now in ("missing", "patch"):
            if f["stock"]:
                state[rel] = block(f["stock"])
            else:
                state.pop(rel, None)
    return state


def own_files(state: dict) -> set:
    """The bytes of every file of the folder that is none of the installer's blocks."""
    return {data for rel, data in state.items() if data is not None and rel != "gta_sa.exe" and not is_block(data)}


# ---- Another program holding a file

HOLDFILE = BUILD / "win" / "tests" / "driver" / "holdfile.exe"


class HeldFile:
    """Another program (tests/driver/holdfile.exe) holding a file open with no sharing, as a virus
    scanner does, for `ms` milliseconds, or until it is ended (ms=-1)."""

    def __init__(self, path: Path, ms: int):
        self.proc = subprocess.Popen(["wine", str(HOLDFILE), winpath(path), str(ms)], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        assert line == "held", f"holdfile: {line!r} {self.proc.stderr.read() if self.proc.poll() is not None else ''}"

    def released(self, timeout=10.0) -> bool:
        """True once the program has let the file go."""
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return False
        return self.proc.stdout.read().strip() == "released"

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=10)


# ---- Faults: what a failing or killed run may leave, and how the tests bring a failure about

TEMPORARY = ".vqtmp"
UNDO = ".vqundo"
PUT_BACK = "已撤销本次安装所做的更改，游戏目录保持原样。"


def temporaries(root: Path):
    """The temporary files and undo copies below the folder."""
    return sorted(p.relative_to(root).as_posix() for suffix in (TEMPORARY, UNDO) for p in root.rglob("*" + suffix))


def fill(folder: Path, leave: int):
    """Takes all the free space of the folder's file system but `leave` bytes."""
    stat = os.statvfs(folder)
    free = stat.f_bavail * stat.f_frsize
    assert free > leave, f"only {free} bytes free"
    with open(folder / "filler", "wb") as f:
        os.posix_fallocate(f.fileno(), 0, free - leave)
