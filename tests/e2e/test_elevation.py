"""Administrator rights, as far as Wine lets them be tried. Wine runs every program with an
administrator's full token, so the installer never starts itself again here; the decision (token
× folder → start again or not, and never twice) and the failure notice's line for a program
without the rights are tested through their seams under Wine (tests/wine/elevation_tests.cpp).
Here: the installer's test of whether a folder can be written, on real folders, and the installer
in a folder that cannot be written."""
import subprocess
from contextlib import ExitStack

import pytest

from harness.faults import immutable
from harness.installer import LICENCE_TITLE
from harness.operations import V10
from harness.paths import BUILD, winpath

FOLDERPROBE = BUILD / "win" / "tests" / "driver" / "folderprobe.exe"


def probe(folder) -> str:
    result = subprocess.run(["wine", str(FOLDERPROBE), winpath(folder)], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    return result.stdout.strip()


@pytest.mark.parametrize("folders, unwritable, answer", [
    (["text", "models"], None, "writable"),
    ([], None, "writable"),  # the folders the install makes are tried only where they exist
    (["text", "models"], ".", "not writable"),
    (["text", "models"], "text", "not writable"),
    (["models"], "models", "not writable"),
    (["text", "models", "data"], "data", "writable"),  # a folder the patch does not write
], ids=["all writable", "no text or models yet", "game folder", "text", "models", "another folder"])
def test_the_folder_test_tries_the_folder_and_those_the_patch_writes(tmp_path, folders, unwritable, answer):
    game = tmp_path / "game"
    game.mkdir()
    (game / "gta_sa.exe").write_bytes(b"the game")
    for name in folders:
        (game / name).mkdir()
    before = sorted(p.relative_to(game) for p in game.rglob("*"))
    with ExitStack() as stack:
        if unwritable:
            stack.enter_context(immutable(game / unwritable))
        assert probe(game) == answer
    # the file it tries with is gone again
    assert sorted(p.relative_to(game) for p in game.rglob("*")) == before


def processes_of(exe) -> list:
    """The running processes started from that executable (Wine shows a program by its path)."""
    names = {winpath(exe), str(exe)}
    out = subprocess.run(["ps", "-eo", "pid=,args="], capture_output=True, text=True).stdout
    return [line.split(None, 1)[0] for line in out.splitlines() if line.split(None, 1)[1:] and
            line.split(None, 1)[1].strip() in names]


def test_a_folder_that_cannot_be_written_still_shows_the_windows_in_one_process(game, run):
    """With a full token there is nothing to gain from the elevation prompt: the program goes on,
    shows its windows, and a write it is refused is reported as usual."""
    game.game_exe()
    with immutable(game.path):
        inst = run(game)
        inst.window(LICENCE_TITLE)
        assert len(processes_of(game.exe)) == 1
        inst.ready()
        assert inst.running() and len(processes_of(game.exe)) == 1
        inst.press("安装汉化")
        inst.expect_notice(*V10)
        n = inst.notice()
        assert n["title"] == "安装失败" and "无法创建文件夹 text。" in n["text"] and "（错误代码 5）" in n["text"], n
        assert "以管理员身份运行" not in n["text"], n  # it has the rights; the folder refuses all the same
        inst.dismiss(n)
    assert sorted(p.name for p in game.path.iterdir()) == ["VelquarinSetup.exe", "gta_sa.exe"]
