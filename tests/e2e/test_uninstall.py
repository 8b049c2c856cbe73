"""UninstallPatch through MainWindow's uninstall button, checked byte for byte in the folder."""
from contextlib import ExitStack

import pytest

from harness.faults import immutable
from harness.held import HeldFile
from harness.operations import INSTALLED, choose, install, open_font_window
from harness.paths import block
from harness.rule import GAME_FILES, kind, uninstalled

NOT_INSTALLED = ("找不到相关文件", "程序检测到你没有安装汉化补丁，无法完成卸载！")
DONE = ("卸载提示", "汉化卸载成功完成！")
FAILED = "卸载失败"

def seed_installed(game):
    """What an installed patch leaves, seeded straight into a folder."""
    for rel, name in INSTALLED.items():
        game.write(rel, block(name))


def assert_uninstalled(game, spanish=None):
    """The game's own files, no loader, and the game's own spanish.gxt only where one was kept."""
    assert (game / "text/american.gxt").read_bytes() == block("StockAmericanGxt")
    assert (game / "models/fonts.txd").read_bytes() == block("StockFontsTxd")
    expected = {"gta_sa.exe", "text", "models", "text/american.gxt", "models/fonts.txd"}
    if spanish is not None:
        expected.add("text/spanish.gxt")
        assert (game / "text/spanish.gxt").read_bytes() == spanish
    assert game.names() == expected


def uninstall_fails(inst, relative):
    inst.press("卸载汉化")
    n = inst.notice()
    assert n["title"] == FAILED, n
    assert relative in n["text"] and "（错误代码 " in n["text"], n
    inst.dismiss(n)
    inst.no_notice()


@pytest.mark.parametrize("left", [
    {"text/american.gxt": "PatchAmericanGxt"},
    {"models/fonts.txd": "FontsTxdHuawenHupo"},
    {"text/spanish.gxt": "PatchSpanishGxt", "text/american.gxt": "StockAmericanGxt"},
    {"text/american.gxt.orig": b"the player's own american.gxt"},
], ids=["the patch's text", "one of its fonts", "its spanish.gxt", "a kept copy"])
def test_without_the_loader_what_the_patch_left_is_given_back(game, run, left):
    """A virus scanner took the loader: the patch's files, or a copy kept of the player's, still
    say that the patch is (partly) installed, and the uninstall gives the game its files back."""
    game.game_exe()
    # the game's own text and fonts, where the patch left nothing of its own
    for rel, what in {"text/american.gxt": "StockAmericanGxt", "models/fonts.txd": "StockFontsTxd", **left}.items():
        game.write(rel, what if isinstance(what, bytes) else block(what))
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    inst.no_notice()
    after = game.snapshot()
    assert after == uninstalled(before)
    assert not [rel for rel in GAME_FILES if kind(after, rel) == "patch"]
    if "text/american.gxt.orig" in left:
        assert (game / "text/american.gxt").read_bytes() == left["text/american.gxt.orig"]


OWN_TEXT = b"the player's own american.gxt"
# Folders with nothing of the patch's in them to take out or put back (None: a folder of that name,
# with a file of the player's in it).
NOTHING_OF_THE_PATCH = {
    "nothing": {},
    "game's own": {"text/american.gxt": OWN_TEXT, "models/fonts.txd": block("StockFontsTxd")},
    "another program's gta_cn.exe": {"gta_cn.exe": b"another program's gta_cn.exe"},
    "a folder named gta_cn.exe": {"gta_cn.exe": None},
    "a backup folder at the kept name": {"text/american.gxt": OWN_TEXT, "text/american.gxt.orig": None},
    "the player's copy beside another mod's file": {"text/american.gxt": b"another mod's american.gxt",
                                                    "text/american.gxt.orig": OWN_TEXT},
}


@pytest.mark.parametrize("files", NOTHING_OF_THE_PATCH.values(), ids=NOTHING_OF_THE_PATCH.keys())
def test_without_anything_of_the_patch_nothing_is_changed(game, run, files):
    """Nothing of the patch's is there to take out or put back: the uninstall says that the patch is
    not installed, on every press, and writes nothing (not even the game's own files where they are
    missing)."""
    game.game_exe()
    for rel, data in files.items():
        if data is None:
            game.write(rel + "/inside", b"a file of the player's in a folder")
        else:
            game.write(rel, data)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    for _ in range(2):
        inst.press("卸载汉化")
        inst.expect_notice(*NOT_INSTALLED)
        inst.no_notice()
        assert game.snapshot() == before


def test_an_unreadable_font_file_stops_the_uninstall_which_finishes_once_it_is_let_go(game, run):
    """Another program holds models\\fonts.txd for good: the uninstall cannot tell whose it is, so it
    says so, naming the file, and leaves the loader, so that it can simply be run again."""
    game.game_exe()
    seed_installed(game)
    with HeldFile(game / "models/fonts.txd"):
        inst = run(game)
        inst.ready()
        uninstall_fails(inst, "models\\fonts.txd")
        assert (game / "gta_cn.exe").read_bytes() == block("LoaderExe")
        assert (game / "models/fonts.txd").read_bytes() == block("FontsTxdDefault")
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    assert_uninstalled(game)


@pytest.mark.parametrize("rel", ["text/spanish.gxt", "gta_cn.exe"])
@pytest.mark.parametrize("how", ["undeletable", "held for good"])
def test_a_patch_file_that_cannot_be_removed_is_no_success(game, run, rel, how):
    """Removals are checked: a file still there after its removal (under Wine an undeletable file
    is even said to be deleted) fails the uninstall, naming the file."""
    game.game_exe()
    seed_installed(game)
    inst = run(game)
    inst.ready()
    with ExitStack() as fault:
        if how == "undeletable":
            fault.enter_context(immutable(game / rel))
        else:
            fault.enter_context(HeldFile(game / rel))
        uninstall_fails(inst, rel.replace("/", "\\"))
        assert (game / rel).read_bytes() == block(INSTALLED[rel])
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    assert_uninstalled(game)


@pytest.mark.parametrize("own_spanish", [None, b"GXT of the game's own Spanish text"])
def test_uninstall_right_after_install_gives_back_the_games_own_files(game, run, url_log, own_spanish):
    game.game_exe()
    if own_spanish is not None:
        game.write("text/spanish.gxt", own_spanish)
    inst = run(game)
    inst.ready()
    install(inst)
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    inst.no_notice()
    assert_uninstalled(game, own_spanish)
    # Once the loader is gone the patch is not installed any more.
    after = game.snapshot()
    inst.press("卸载汉化")
    inst.expect_notice(*NOT_INSTALLED)
    assert game.snapshot() == after


def test_uninstall_after_a_font_change_writes_the_games_own_fonts(game, run):
    game.game_exe()
    seed_installed(game)
    inst = run(game)
    inst.ready()
    window = open_font_window(inst)
    choose(inst, window, "华文琥珀(高清)")
    inst.press("返回", window)
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    assert_uninstalled(game)


def test_a_read_only_font_file_stops_the_uninstall_and_keeps_the_loader(game, run):
    game.game_exe()
    seed_installed(game)
    target = game / "models/fonts.txd"
    with immutable(target):
        inst = run(game)
        inst.ready()
        uninstall_fails(inst, "models\\fonts.txd")
        assert target.read_bytes() == block("FontsTxdDefault")
        assert not (game / "models/fonts.txd.vqtmp").exists()
        assert (game / "gta_cn.exe").read_bytes() == block("LoaderExe")


def test_without_the_models_folder_no_folder_is_made_and_the_loader_stays(game, run):
    game.game_exe()
    seed_installed(game)
    (game / "models/fonts.txd").unlink()
    (game / "models").rmdir()
    inst = run(game)
    inst.ready()
    uninstall_fails(inst, "models\\fonts.txd")
    assert not (game / "models").exists()
    assert (game / "gta_cn.exe").read_bytes() == block("LoaderExe")


def test_a_loader_in_use_stays_and_a_second_uninstall_completes(game, run):
    game.game_exe()
    seed_installed(game)
    inst = run(game)
    inst.ready()
    with HeldFile(game / "gta_cn.exe"):
        uninstall_fails(inst, "gta_cn.exe")
    # Everything but the loader is the game's own already.
    assert (game / "text/american.gxt").read_bytes() == block("StockAmericanGxt")
    assert (game / "models/fonts.txd").read_bytes() == block("StockFontsTxd")
    assert not (game / "text/spanish.gxt").exists()
    assert (game / "gta_cn.exe").read_bytes() == block("LoaderExe")
    inst.press("卸载汉化")
    inst.expect_notice(*DONE)
    assert_uninstalled(game)
