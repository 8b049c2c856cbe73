"""The install and the font window as other tests use them, on an installer that is ready (its
MainWindow shown)."""
from .driver import urls, wait_until
from .game import GameFolder
from .installer import FONT_TITLE, INSTALL_DONE
from .paths import block

V10 = ("主程序检测", "这是1.0的游戏主程序，我们的汉化补丁支持1.0，所以，游戏愉快。")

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
        assert wait_until(lambda: len(urls()) > opened), "the website was not opened"


def open_font_window(inst):
    """Presses "更换中文字体" on MainWindow and answers the font window (the folder must have the
    loader, or a notice comes instead)."""
    inst.press("更换中文字体")
    return inst.window(FONT_TITLE)


def choose(inst, window, button, title="字体更换"):
    """Presses a font button; returns the text of the notice it shows."""
    inst.press(button, window)
    n = inst.notice()
    assert n["title"] == title, n
    inst.dismiss(n)
    return n["text"]
