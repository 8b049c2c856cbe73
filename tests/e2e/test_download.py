"""What a download that did not arrive whole does.

A download cut short does not start at all: the system's loader refuses an executable that lacks
any of its sections' bytes (ERROR_BAD_EXE_FORMAT, 193), before any of the installer's code runs,
so no check of its own is needed for it. Wine tolerates only the last 511 bytes missing, which in
the installer are the zero padding of its last section, so every cut that loses a byte of the
program or its payload is refused; Windows refuses any cut short image.

A download with a run of wrong bytes inside a block (a range a download manager never filled)
starts, but each operation checks the blocks it will write before its first change: it writes
nothing and says that the installer is damaged."""
import pytest

from harness.driver import DriverError, urls
from harness.exe_blocks import cut_short_copy, damaged_copy
from harness.game import GameFolder
from harness.operations import INSTALLED, V10, open_font_window
from harness.paths import EXE, block, winpath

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


DAMAGED_TITLE = "安装程序已损坏"
DAMAGED_TEXT = "安装程序的数据已损坏（下载不完整或文件被改动），没有更改任何文件。请重新下载安装程序。\n\n损坏的数据："
OWN_TEXT = b"GXT of another mod's text " * 100


def press_install(inst):
    inst.press("安装汉化")
    inst.expect_notice(*V10)


def press_font(inst):
    inst.press("浪漫雅圆(高清)", open_font_window(inst))


def press_uninstall(inst):
    inst.press("卸载汉化")


def press_install_button(inst):
    """The press alone: a damaged installer says so before the version notice."""
    inst.press("安装汉化")


# The operation, the block damaged in the download (one it writes), the file that block is for,
# what the folder holds first, how the operation is started with the damaged installer and with
# the whole one, and the title of its done notice.
DAMAGES = {
    "install": ("FontsTxdDefault", "models\\fonts.txd", {"text/american.gxt": OWN_TEXT}, press_install_button,
                press_install, "安装提示"),
    "font change": ("FontsTxdLangmanYayuan", "models\\fonts.txd", {rel: block(n) for rel, n in INSTALLED.items()},
                    press_font, press_font, "字体更换"),
    "uninstall": ("StockAmericanGxt", "text\\american.gxt", {rel: block(n) for rel, n in INSTALLED.items()},
                  press_uninstall, press_uninstall, "卸载提示"),
}


@pytest.mark.parametrize("op", DAMAGES)
def test_a_damaged_download_writes_nothing_and_says_so(tmp_path, run, url_log, op):
    """Zeros in the middle of a block the operation writes (1 MiB, or half a smaller block): nothing
    in the folder changes, the notice names the file and asks for a new download; the untouched
    installer then does the job in the same folder."""
    name, target, files, press, press_whole, done_title = DAMAGES[op]
    download = damaged_copy(EXE, block(name), tmp_path / "download" / "VelquarinSetup.exe",
                            length=min(1 << 20, len(block(name)) // 2))
    game = GameFolder(tmp_path / "game", exe=download)
    game.seed(files)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    press(inst)
    inst.expect_notice(DAMAGED_TITLE, DAMAGED_TEXT + target)
    inst.no_notice()
    assert game.snapshot() == before
    assert urls() == []
    inst.kill()

    game.exe.unlink()
    whole = run(GameFolder(game.path))
    whole.ready()
    press_whole(whole)
    whole.expect_notice(done_title)
    assert game.snapshot() != before
