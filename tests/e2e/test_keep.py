"""Nothing of the player's is lost: the player's own text and font files are kept by the install
and given back by the uninstall, an install that fails changes nothing, and no operation changes
anything while the game runs from the folder. Every case is checked over the whole folder, byte
for byte."""
import os
import shutil
from contextlib import ExitStack
from pathlib import Path

import pytest

from harness import BUILD, FONT_TITLE, SIZE_10, GameFolder, block, immutable, urls, wait_until, winpath
from test_faults import PUT_BACK, TEMPORARY, fill, small_disk, temporaries  # noqa: F401
from test_fonts import choose, open_font_window
from test_install import DONE as INSTALL_DONE, V10, install

STANDIN = BUILD / "win" / "tests" / "driver" / "gamestandin.exe"
UNINSTALL_DONE = ("卸载提示", "汉化卸载成功完成！")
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


def seed(game: GameFolder, files: dict):
    game.game_exe()
    for rel, data in files.items():
        game.write(rel, data)


def installed(before: dict) -> dict:
    """The folder after an install over `before` (a snapshot): the patch's files, and each file of
    the player's that is none of the installer's blocks kept as "<name>.orig"."""
    state = dict(before)
    state.update({"text": None, "models": None})
    carried = {TEXT: {block("StockAmericanGxt"), block("PatchAmericanGxt")}, SPANISH: {block("PatchSpanishGxt")},
               FONTS: {block("StockFontsTxd")} | {block(f"FontsTxd{v}") for v in
                                                 ("Default", "CompatibleSd", "LangmanYayuan", "HuawenHupo",
                                                  "FangzhengZongyi")}}
    for rel in KEPT:
        if before.get(rel) is not None and before[rel] not in carried[rel] and rel + ".orig" not in before:
            state[rel + ".orig"] = before[rel]
    state.update({"gta_cn.exe": block("LoaderExe"), TEXT: block("PatchAmericanGxt"),
                  SPANISH: block("PatchSpanishGxt"), FONTS: block("FontsTxdDefault")})
    return state


def uninstall(inst):
    inst.press("卸载汉化")
    inst.expect_notice(*UNINSTALL_DONE)
    inst.no_notice(0.5)


def font_change(inst, button="华文琥珀(高清)"):
    window = open_font_window(inst)
    choose(inst, window, button)
    inst.press("返回", window)


STEPS = {"install": install, "font change": font_change, "uninstall": uninstall}


@pytest.mark.parametrize("folder, steps", [
    ("modded", ["install", "font change", "install", "uninstall"]),
    ("modded", ["install", "uninstall"]),
    ("stock", ["install", "font change", "install", "uninstall"]),
    ("stock text, modded fonts", ["install", "install", "font change", "uninstall"]),
    ("modded, with another program's gta_cn.exe", ["install", "font change", "uninstall"]),
])
def test_the_players_own_files_are_kept_and_given_back(game, run, url_log, folder, steps):
    files = FOLDERS[folder]()
    seed(game, files)
    before = game.snapshot()
    first_install = installed(before)
    inst = run(game)
    inst.ready()
    for step in steps:
        STEPS[step](inst)
        now = game.snapshot()
        if step == "install":
            assert now == first_install, step
        elif step == "font change":
            assert now == {**first_install, FONTS: block("FontsTxdHuawenHupo")}, step
        # A kept copy is made once and never changed; none is made for the installer's own blocks.
        for rel in KEPT:
            if rel + ".orig" in now:
                assert now[rel + ".orig"] == files[rel], rel
                assert files[rel] == MOD[rel], f"{rel}: a block of the installer was kept"
    assert temporaries(game.path) == []
    # The uninstall gives the player's files back, byte for byte, and leaves no ".orig"; only
    # another program's gta_cn.exe is gone, since its presence counts as an installed patch.
    expected = dict(before)
    expected.pop("gta_cn.exe", None)
    assert game.snapshot() == expected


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
def test_an_install_that_fails_leaves_the_folder_as_it_was(tmp_path, request, run, driver, url_log, folder, fault, rel):
    if fault == "full disk":
        root = request.getfixturevalue("small_disk")
    else:
        root = tmp_path
    game = GameFolder(root / "game")
    seed(game, FOLDERS[folder]() if folder != "none" else {})
    if fault == "folder":
        folder_in_place(game, rel)
    before = game.snapshot()
    held = winpath(game / rel)
    if fault == "full disk":
        fill(root, ROOM_FOR[rel])
    inst = run(game)
    inst.ready()
    with ExitStack() as faults:
        if fault == "immutable":
            faults.enter_context(immutable(game / rel))
        elif fault == "held open":
            driver("hold", held)
            faults.callback(driver, "release", held)
        inst.press("安装汉化")
        inst.expect_notice(*V10)
        n = inst.notice()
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
    seed(game, MOD)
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
    seed(game, MOD)
    if op != "install":
        patch = installed(game.snapshot())
        seed(game, {rel: data for rel, data in patch.items() if data is not None and rel != "gta_sa.exe"})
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
        assert wait_until(lambda: len(urls()) > 0, timeout=15)
