"""Nothing of the player's is lost: the player's own files (and other programs') are kept before the
install or a font button writes over them and given back by the uninstall, never over another
program's file; an install that fails changes nothing, and no operation changes anything while
the game runs from the folder. Every case is checked over the whole folder, byte for byte."""
import os
import shutil
import time
from contextlib import ExitStack
from pathlib import Path

import pytest

from harness.driver import urls, wait_until
from harness.faults import PUT_BACK, TEMPORARY, fill, immutable, temporaries
from harness.game import SIZE_10, GameFolder
from harness.held import HeldFile
from harness.installer import FONT_TITLE
from harness.operations import INSTALLED, INSTALL_DONE, V10, choose, install, open_font_window
from harness.paths import BUILD, block, winpath
from harness.rule import installed, own_files, patch_left, uninstalled, with_font

STANDIN = BUILD / "win" / "tests" / "driver" / "gamestandin.exe"
UNINSTALL_DONE = ("卸载提示", "汉化卸载成功完成！")
NOT_INSTALLED = ("找不到相关文件", "程序检测到你没有安装汉化补丁，无法完成卸载！")
FAILURE_TITLE = "安装失败"
RUNNING = ("游戏正在运行", "检测到游戏正在运行，请先退出游戏，再进行此操作。")

TEXT, SPANISH, FONTS = "text/american.gxt", "text/spanish.gxt", "models/fonts.txd"
KEPT = [TEXT, SPANISH, FONTS]

# The player's own files: another mod's text and fonts, the game's own spanish.gxt.
MOD = {
    TEXT: b"GXT of another mod's text " * 100,
    SPANISH: b"GXT of the game's own Spanish text",
    FONTS: b"TXD of another mod's fonts " * 1000,
}

# What a folder holds before the first install, beside gta_sa.exe.
FOLDERS = {
    "modded": lambda: dict(MOD),
    "stock": lambda: {TEXT: block("StockAmericanGxt"), FONTS: block("StockFontsTxd")},
    "stock text, modded fonts": lambda: {TEXT: block("StockAmericanGxt"), SPANISH: MOD[SPANISH], FONTS: MOD[FONTS]},
    "modded, with another program's gta_cn.exe": lambda: {**MOD, "gta_cn.exe": b"another program's gta_cn.exe"},
}


def uninstall(inst):
    """The uninstall: done, or, where nothing of the patch's is left, not installed."""
    expected = UNINSTALL_DONE if patch_left(inst.folder.snapshot()) else NOT_INSTALLED
    inst.press("卸载汉化")
    inst.expect_notice(*expected)
    inst.no_notice(0.5)


def font_change(inst):
    window = open_font_window(inst)
    choose(inst, window, "华文琥珀(高清)")
    inst.press("返回", window)


# Another mod's files, written after the patch's, and a copy the player made by hand.
OTHER_MOD = {TEXT: b"GXT of a third mod's text " * 90, FONTS: b"TXD of a third mod's fonts " * 900}
BACKUP = b"GXT the player backed up by hand as american.gxt.orig"


def written(rel: str, data: bytes):
    """A step of another program's: writes a file in the folder (not through the installer)."""
    def step(inst, game):
        game.write(rel, data)
    return step


def removed(rel: str):
    def step(inst, game):
        (game / rel).unlink()
    return step


def state_with(rel, data):
    return lambda s: {**s, rel: data}


def state_without(rel):
    return lambda s: {k: v for k, v in s.items() if k != rel}


# Each step: what it does in the folder, and the model of what it makes of the folder.
STEPS = {
    "install": (lambda inst, game: install(inst), installed),
    "font change": (lambda inst, game: font_change(inst), lambda s: with_font(s, "FontsTxdHuawenHupo")),
    "uninstall": (lambda inst, game: uninstall(inst), uninstalled),
    "another mod's text": (written(TEXT, OTHER_MOD[TEXT]), state_with(TEXT, OTHER_MOD[TEXT])),
    "another mod's fonts": (written(FONTS, OTHER_MOD[FONTS]), state_with(FONTS, OTHER_MOD[FONTS])),
    "a backup of the text": (written(TEXT + ".orig", BACKUP), state_with(TEXT + ".orig", BACKUP)),
    # copies of the patch's own files under kept names (by hand, or by another tool): nobody's
    "the patch's text kept by hand": (written(TEXT + ".orig", block("PatchAmericanGxt")),
                                      state_with(TEXT + ".orig", block("PatchAmericanGxt"))),
    "the patch's fonts as an older copy": (written(FONTS + ".orig.2", block("FontsTxdCompatibleSd")),
                                           state_with(FONTS + ".orig.2", block("FontsTxdCompatibleSd"))),
    "a virus scanner takes the loader": (removed("gta_cn.exe"), state_without("gta_cn.exe")),
}

SEQUENCES = [
    ("modded", ["install", "font change", "install", "uninstall"]),
    ("modded", ["install", "uninstall"]),
    ("stock", ["install", "font change", "install", "uninstall"]),
    ("stock text, modded fonts", ["install", "install", "font change", "uninstall"]),
    ("modded, with another program's gta_cn.exe", ["install", "font change", "uninstall"]),
    # a kept copy there before the install, the player's own file beside it
    ("modded", ["a backup of the text", "install", "uninstall"]),
    # another mod writes over the patch's text, then the uninstall: both stay
    ("modded", ["install", "another mod's text", "uninstall", "uninstall"]),
    # another mod writes over the patch's fonts, then a font button, then everything again
    ("modded", ["install", "another mod's fonts", "font change", "install", "uninstall"]),
    ("stock", ["install", "another mod's text", "another mod's fonts", "install", "font change", "uninstall"]),
    ("stock", ["another mod's fonts", "install", "another mod's text", "install", "uninstall"]),
    # a copy of the patch's text under the kept name beside the player's text: it goes, and the
    # player's file is kept and given back; an older copy of the patch's fonts goes with the uninstall
    ("modded", ["the patch's text kept by hand", "install", "the patch's fonts as an older copy", "uninstall",
                "uninstall"]),
    # the loader quarantined: the uninstall still gives everything back
    ("modded, with another program's gta_cn.exe", ["install", "font change", "a virus scanner takes the loader",
                                                   "uninstall"]),
]


@pytest.mark.parametrize("folder, steps", SEQUENCES, ids=[" → ".join([f] + s) for f, s in SEQUENCES])
def test_no_file_of_the_players_is_ever_lost(game, run, url_log, folder, steps):
    """Installs, font changes, uninstalls and other programs' writes in several orders: after each
    step the folder is what the rule makes of it, byte for byte, and every file of the player's
    (or of another program's) that was ever in the folder is still in it."""
    game.seed(FOLDERS[folder]())
    expected = game.snapshot()
    ever = own_files(expected)
    inst = run(game)
    inst.ready()
    for step in steps:
        act, model = STEPS[step]
        act(inst, game)
        expected = model(expected)
        now = game.snapshot()
        assert now == expected, step
        ever |= own_files(now)
        missing = [data[:40] for data in ever if data not in now.values()]
        assert not missing, f"after {step}: gone {missing}"
    assert temporaries(game.path) == []


def test_an_undo_copy_left_by_a_killed_run_never_goes_over_the_players_file(game, run, url_log):
    """An earlier release, killed while it installed, left "<name>.vqundo" beside the file; the
    player has put a file of their own in its place since. The next run keeps both."""
    game.seed({TEXT: MOD[TEXT], TEXT + ".vqundo": b"GXT set aside by a killed run"})
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    install(inst)
    after = game.snapshot()
    assert after == installed(before)
    assert after[TEXT + ".orig"] == MOD[TEXT] and after[TEXT + ".orig.1"] == b"GXT set aside by a killed run"
    uninstall(inst)
    assert game.snapshot()[TEXT] == MOD[TEXT]
    assert game.snapshot()[TEXT + ".orig.1"] == b"GXT set aside by a killed run"


def test_an_undo_copy_left_by_a_killed_run_goes_back_over_the_patchs_file(game, run):
    game.seed({**{rel: block(name) for rel, name in INSTALLED.items()}, TEXT + ".vqundo": MOD[TEXT]})
    inst = run(game)
    inst.ready()
    uninstall(inst)
    assert game.snapshot()[TEXT] == MOD[TEXT]
    assert TEXT + ".vqundo" not in game.snapshot()


# ---- An install that fails changes nothing

# How much room a full disk leaves, so that the install fails at each of its writes in turn (the
# loader is 290,816 bytes, the text files 691,768 and 738,268, the fonts 16,777,512).
ROOM_FOR = {"gta_cn.exe": 128 * 1024, TEXT: 600 * 1024, SPANISH: 1300 * 1024, FONTS: 9 * 1024 * 1024}
TARGETS = ["gta_cn.exe", TEXT, SPANISH, FONTS]


def folder_in_place(game, rel):
    path = game / rel
    if path.exists():
        path.unlink()
    path.mkdir(parents=True)
    (path / "inside").write_bytes(b"a file of the player's in a folder")


FAILING_INSTALLS = (
    [("modded, with another program's gta_cn.exe", fault, rel)
     for fault in ("immutable", "folder", "held open", "full disk") for rel in TARGETS]
    + [("stock", "held open", FONTS), ("stock", "full disk", FONTS), ("stock", "immutable", TEXT),
       ("none", "full disk", "gta_cn.exe"), ("none", "folder", FONTS)])


@pytest.mark.parametrize("folder, fault, rel", FAILING_INSTALLS)
def test_an_install_that_fails_leaves_the_folder_as_it_was(tmp_path, request, run, url_log, folder, fault, rel):
    if fault == "full disk":
        root = request.getfixturevalue("small_disk")
    else:
        root = tmp_path
    game = GameFolder(root / "game")
    game.seed(FOLDERS[folder]() if folder != "none" else {})
    if fault == "folder":
        folder_in_place(game, rel)
    before = game.snapshot()
    if fault == "full disk":
        fill(root, ROOM_FOR[rel])
    inst = run(game)
    inst.ready()
    with ExitStack() as faults:
        if fault == "immutable":
            faults.enter_context(immutable(game / rel))
        elif fault == "held open":
            faults.enter_context(HeldFile(game / rel))
        inst.press("安装汉化")
        inst.expect_notice(*V10)
        started = time.monotonic()
        n = inst.notice()
        print(f"{fault} {rel}: the failure shown {time.monotonic() - started:.1f} s after the version notice")
        assert n["title"] == FAILURE_TITLE, n
        assert f" {rel.replace('/', chr(92))}。" in n["text"], n
        assert "（错误代码 " in n["text"], n
        assert n["text"].endswith("\n\n" + PUT_BACK), n
        inst.dismiss(n)
        inst.no_notice()
        assert game.snapshot() == before
    assert urls() == []
    assert game.snapshot() == before
    if fault == "full disk":
        (root / "filler").unlink()
    # Once the cause is gone the same install goes through.
    if fault == "folder":
        shutil.rmtree(game / rel)
        before = game.snapshot()
    install(inst)
    assert game.snapshot() == installed(before)


def test_a_run_killed_part_way_is_cleared_by_the_next_uninstall(game, run):
    """An install killed while writing its largest file cannot undo itself; the uninstall that
    comes next clears what it left and gives every kept copy back."""
    game.seed(MOD)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice(*V10)
    wait_until((game / (FONTS + TEMPORARY)).exists, timeout=30, step=0.001)
    inst.kill()
    for rel in KEPT:  # kept copies are never lost
        kept = game / (rel + ".orig")
        assert (kept.read_bytes() if kept.exists() else (game / rel).read_bytes()) == MOD[rel], rel
    again = run(game)
    again.ready()
    uninstall(again)
    assert game.snapshot() == before


# ---- No change while the game runs

def start_standin(driver, folder: Path, name: str, size=None) -> int:
    """The stand-in game copied into the folder under the name and started from there."""
    exe = folder / name
    shutil.copyfile(STANDIN, exe)
    if size is not None:
        os.truncate(exe, size)  # padded to the size of a version 1.0 gta_sa.exe
    return driver("launch", winpath(exe), winpath(folder))


def install_op(inst):
    inst.press("安装汉化")
    inst.expect_notice(*V10)


def uninstall_op(inst):
    inst.press("卸载汉化")


def font_op(inst):
    inst.press("浪漫雅圆(高清)", open_font_window(inst))


def font_again(inst):
    """The font window stays open behind the notice; its button is pressed again."""
    inst.press("浪漫雅圆(高清)", inst.window(FONT_TITLE))


OPERATIONS = {
    # the first press, a press once the game has ended, the done notice
    "install": (install_op, install_op, INSTALL_DONE[0]),
    "uninstall": (uninstall_op, uninstall_op, UNINSTALL_DONE[0]),
    "font change": (font_op, font_again, "字体更换"),
}


@pytest.mark.parametrize("program, op, same_folder", [
    ("gta_sa.exe", "install", True), ("gta_cn.exe", "install", True),
    ("gta_sa.exe", "uninstall", True), ("gta_cn.exe", "uninstall", True),
    ("gta_sa.exe", "font change", True), ("gta_cn.exe", "font change", True),
    ("gta_sa.exe", "install", False), ("gta_cn.exe", "uninstall", False), ("gta_cn.exe", "font change", False),
])
def test_nothing_changes_while_the_game_runs_from_the_folder(tmp_path, game, run, driver, url_log,
                                                             program, op, same_folder):
    game.seed(MOD)
    if op != "install":
        patch = installed(game.snapshot())
        game.seed({rel: data for rel, data in patch.items() if data is not None and rel != "gta_sa.exe"})
    where = game.path if same_folder else tmp_path / "another copy of the game"
    where.mkdir(exist_ok=True)
    press, press_again, done_title = OPERATIONS[op]
    pid = start_standin(driver, where, program, SIZE_10 if program == "gta_sa.exe" else None)
    try:
        before = game.snapshot()
        inst = run(game)
        inst.ready()
        press(inst)
        n = inst.notice()
        if same_folder:
            assert (n["title"], n["text"]) == RUNNING, n
            inst.dismiss(n)
            inst.no_notice()
            assert game.snapshot() == before
        else:
            # A program of that name in another folder is not this folder's game.
            assert n["title"] == done_title, n
            inst.dismiss(n)
            assert game.snapshot() != before
    finally:
        driver("kill", pid)
    if same_folder:
        # Once the game has ended the same operation goes through.
        press_again(inst)
        inst.expect_notice(done_title)
        assert game.snapshot() != before
    if op == "install":
        assert wait_until(lambda: len(urls()) > 0)


# ---- An undo says what it could not put back

def contents(game) -> dict:
    """The folder as a player would find it: each file's bytes through symbolic links (a link that
    leads nowhere: None), each folder None."""
    out = {}
    for p in sorted(game.path.rglob("*")):
        rel = p.relative_to(game.path).as_posix()
        if rel != "VelquarinSetup.exe":
            out[rel] = p.read_bytes() if p.is_file() else None
    return out


def test_an_undo_says_the_folder_is_as_it_was_only_when_it_is(game, run, url_log):
    """The player's text has a symbolic link to it under its kept name, so keeping the text does not
    go as a rename of names would: the install fails and puts back what it can. Its notice says that
    the folder is as it was only when it is; otherwise it names each file that is not, and where its
    bytes are now."""
    game.seed({TEXT: MOD[TEXT]})
    os.symlink("american.gxt", game / (TEXT + ".orig"))
    before = contents(game)
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice(*V10)
    n = inst.notice()
    inst.dismiss(n)
    assert n["title"] == FAILURE_TITLE, n
    now = contents(game)
    if now == before:
        assert n["text"].endswith(PUT_BACK), n
        return
    assert PUT_BACK not in n["text"], n
    for rel, data in before.items():
        if now.get(rel) == data or data is None:
            continue
        where = [at for at, bytes_now in now.items() if bytes_now == data]
        assert where, f"the bytes of {rel} are gone"
        windows = rel.replace("/", "\\")
        assert any(f"\n{windows}：原文件保存在 {at.replace('/', chr(92))}。" in n["text"] for at in where), n
    assert urls() == []


# ---- Names that differ only in case

FAILURE_TITLES = {"install": FAILURE_TITLE, "uninstall": "卸载失败", "font change": "字体更换失败"}
TWINS = [
    ("install", "text/AMERICAN.GXT", TEXT),
    ("install", "GTA_CN.EXE", "gta_cn.exe"),
    ("font change", "models/FONTS.TXD", FONTS),
    ("uninstall", "text/Spanish.gxt", SPANISH),
]


@pytest.mark.parametrize("op, twin, rel", TWINS)
def test_names_that_differ_only_in_case_stop_the_operation(game, run, url_log, op, twin, rel):
    """In a folder that tells names apart by case (Wine on Linux, or a Windows folder with case
    sensitivity turned on) another program's text\\AMERICAN.GXT can sit beside text\\american.gxt,
    and a write meant for one can land on the other: an operation that would write either name
    stops before any change and names both. Once one of them is gone it goes through."""
    game.seed(FOLDERS["modded, with another program's gta_cn.exe"]())
    if op != "install":
        patch = installed(game.snapshot())
        game.seed({at: data for at, data in patch.items() if data is not None and at != "gta_sa.exe"})
    game.write(twin, b"another program's file of a name that differs only in case")
    before = game.snapshot()
    press, press_again, done_title = OPERATIONS[op]
    inst = run(game)
    inst.ready()
    press(inst)
    n = inst.notice()
    inst.dismiss(n)
    assert n["title"] == FAILURE_TITLES[op], n
    assert twin.replace("/", "\\") in n["text"] and rel.replace("/", "\\") in n["text"], n
    assert "没有更改任何文件" in n["text"], n
    inst.no_notice()
    assert game.snapshot() == before
    assert urls() == []
    (game / twin).unlink()
    press_again(inst)
    inst.expect_notice(done_title)
