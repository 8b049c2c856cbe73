"""The install in a folder that works against it: busy, undeletable and misplaced files, a full
disk, a run killed in the middle of a write, two runs at once, and awkward folder names. Whatever
happens, every file ends old or new and whole, a failure is reported with the file it concerns,
and no temporary file is left behind."""
import os
import shutil
import signal
import subprocess
import time
from contextlib import contextmanager
from pathlib import Path

import pytest

from harness import EXE, GameFolder, Installer, block, urls, wait_until, winpath
from test_install import DONE, INSTALLED, V10, assert_installed, install

FAILURE_TITLE = "安装失败"
TEMPORARY = ".vqtmp"

# What the folder holds before the install: the game's own files, distinct from every block.
OLD = {
    "gta_cn.exe": b"an older loader",
    "text/american.gxt": b"the game's own american.gxt",
    "text/spanish.gxt": b"the game's own spanish.gxt",
    "models/fonts.txd": b"the game's own fonts.txd",
}


def old_game(game: GameFolder):
    game.game_exe()
    for rel, data in OLD.items():
        game.write(rel, data)


def temporaries(root: Path):
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*" + TEMPORARY))


def assert_old_or_new(game: GameFolder):
    """Every file the install writes is either the old one or the block, whole; none is torn."""
    for rel, name in INSTALLED.items():
        p = game / rel
        if rel == "text/spanish.gxt" and not p.exists():
            # the game's own file was kept aside before its replacement
            assert (game / "text/spanish.gxt.orig").read_bytes() == OLD[rel]
            continue
        data = p.read_bytes() if p.is_file() else None
        assert data in (OLD.get(rel), block(name)), f"{rel} is torn ({len(data or b'')} bytes)"
    assert temporaries(game.path) == []


def expect_failure(inst, relative_windows_path: str):
    n = inst.notice()
    assert n["title"] == FAILURE_TITLE, n
    assert relative_windows_path in n["text"], n
    assert "（错误代码 " in n["text"], n
    inst.dismiss(n)
    inst.no_notice()


def install_expecting_failure(game, run, relative_windows_path):
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice(*V10)
    expect_failure(inst, relative_windows_path)
    return inst


@contextmanager
def immutable(path: Path):
    subprocess.run(["chattr", "+i", str(path)], check=True)
    try:
        yield
    finally:
        subprocess.run(["chattr", "-i", str(path)], check=True)


TARGETS = ["gta_cn.exe", "text/american.gxt", "text/spanish.gxt", "models/fonts.txd"]


@pytest.mark.parametrize("rel", TARGETS)
def test_a_target_held_open_by_another_program(game, run, driver, rel):
    old_game(game)
    held = winpath(game / rel)
    driver("hold", held)
    try:
        install_expecting_failure(game, run, rel.replace("/", "\\"))
        assert (game / rel).read_bytes() == OLD[rel]
    finally:
        driver("release", held)
    assert_old_or_new(game)


@pytest.mark.parametrize("rel", TARGETS)
def test_an_undeletable_target(game, run, rel):
    old_game(game)
    with immutable(game / rel):
        install_expecting_failure(game, run, rel.replace("/", "\\"))
        assert (game / rel).read_bytes() == OLD[rel]
    assert_old_or_new(game)


def test_a_folder_where_a_file_should_be(game, run):
    old_game(game)
    (game / "text/american.gxt").unlink()
    (game / "text/american.gxt").mkdir()
    (game / "text/american.gxt/inside").write_bytes(b"kept")
    install_expecting_failure(game, run, "text\\american.gxt")
    assert (game / "text/american.gxt/inside").read_bytes() == b"kept"
    assert temporaries(game.path) == []


def test_a_file_where_the_text_folder_should_be(game, run):
    game.game_exe()
    game.write("text", b"not a folder")
    install_expecting_failure(game, run, "text")
    assert (game / "text").read_bytes() == b"not a folder"
    assert game.names() == {"gta_sa.exe", "text"}


def test_leftovers_of_a_killed_run_are_removed_by_the_next_one(game, run):
    """Even when the install then fails at its first step, the temporary files that an earlier,
    killed run left beside the files it writes are gone; the user's own files are not."""
    game.game_exe()
    game.write("text", b"not a folder")
    game.write("models/fonts.txd" + TEMPORARY, b"half a font")
    game.write("gta_cn.exe" + TEMPORARY, b"half a loader")
    game.write("models/mine" + TEMPORARY, b"not ours")
    install_expecting_failure(game, run, "text")
    assert temporaries(game.path) == ["models/mine" + TEMPORARY]


def linux_pid_of(folder: Path):
    """The Linux process of the installer started from that folder."""
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            cmdline = (proc / "cmdline").read_bytes().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if "VelquarinSetup.exe" in cmdline and str(folder).replace("/", "\\")[-20:] in cmdline.replace("/", "\\"):
            return int(proc.name)
    return None


def test_killed_while_writing_the_font_block(game, run, driver):
    old_game(game)
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    n = inst.notice()
    assert (n["title"], n["text"]) == V10
    temporary = game / ("models/fonts.txd" + TEMPORARY)
    inst.dismiss(n)
    # End the process the moment the 16 MB block starts to land.
    wait_until(temporary.exists, timeout=30, step=0.001)
    inst.kill()
    print(f"killed with {temporaries(game.path)} in the folder")
    assert (game / "models/fonts.txd").read_bytes() in (OLD["models/fonts.txd"], block("FontsTxdDefault"))
    for rel in TARGETS:
        assert (game / rel).exists(), rel
    # The next run clears what the killed one left and installs.
    again = run(game)
    again.ready()
    install(again)
    assert_installed(game)
    assert temporaries(game.path) == []


@pytest.fixture
def small_disk(tmp_path):
    """A folder on its own small file system: room for the installer and about 12 MB more."""
    mount = tmp_path / "small"
    mount.mkdir()
    size = EXE.stat().st_size + 12 * 1024 * 1024
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(mount)],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    try:
        yield mount
    finally:
        subprocess.run(["umount", "-l", str(mount)], check=False)


def test_a_full_disk(small_disk, run):
    game = GameFolder(small_disk / "game")
    old_game(game)
    install_expecting_failure(game, run, "models\\fonts.txd")
    assert (game / "models/fonts.txd").read_bytes() == OLD["models/fonts.txd"]
    assert_old_or_new(game)


def test_two_installs_at_once(game, run):
    old_game(game)
    opened = len(urls())
    a, b = run(game), run(game)
    a.ready()
    b.ready()
    a.press("安装汉化")
    b.press("安装汉化")
    na, nb = a.notice(), b.notice()
    a.dismiss(na)
    b.dismiss(nb)
    outcomes = []
    for inst in (a, b):
        n = inst.notice(timeout=60)
        outcomes.append(n["title"])
        assert n["title"] in (DONE[0], FAILURE_TITLE), n
        inst.dismiss(n)
    assert_old_or_new(game)
    assert DONE[0] in outcomes or outcomes == [FAILURE_TITLE, FAILURE_TITLE]
    # each finished install opens the website; let those starts land within this test
    wait_until(lambda: len(urls()) >= opened + outcomes.count(DONE[0]), timeout=15)


@pytest.mark.parametrize("name", ["圣安地列斯", "산 안드레아스", "Grand 🎮 Theft", "Ελληνικά ñ"],
                         ids=["chinese", "korean", "emoji", "greek"])
def test_folder_names_outside_the_system_code_page(tmp_path, run, name):
    game = GameFolder(tmp_path / name)
    game.game_exe()
    inst = run(game)
    inst.ready()
    install(inst)
    assert_installed(game)


@pytest.fixture
def drive_r(tmp_path):
    """A Wine drive letter R: for a temporary folder, removed afterwards."""
    link = Path(os.environ["WINEPREFIX"]) / "dosdevices" / "r:"
    assert not link.exists() and not link.is_symlink(), "R: is taken in this prefix"
    root = tmp_path / "drive_r"
    root.mkdir()
    link.symlink_to(root)
    try:
        yield root
    finally:
        link.unlink()


def test_the_root_of_a_drive(drive_r, driver, run):
    game = GameFolder(drive_r)
    game.game_exe()
    inst = Installer.__new__(Installer)
    inst.driver, inst.folder, inst.main, inst.shell = driver, game, None, None
    inst.pid = driver("launch", "R:\\VelquarinSetup.exe", "R:\\")
    try:
        inst.ready()
        install(inst)
        assert_installed(game)
    finally:
        if inst.running():
            inst.kill()
