"""The operations in a folder that works against them: busy, undeletable and misplaced files, a
full disk, a run killed in the middle of a write, two runs at once, and awkward folder names.
Whatever happens, every file ends old or new and whole (a failed install puts the whole folder
back as it was), a failure is reported with the file it concerns, and no temporary or undo file
is left behind."""
import os
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from harness.driver import urls, wait_until
from harness.faults import PUT_BACK, TEMPORARY, fill, immutable, temporaries
from harness.game import GameFolder
from harness.held import HeldFile
from harness.operations import INSTALLED, INSTALL_DONE, V10, assert_installed, install, open_font_window
from harness.paths import block

FAILURE_TITLE = "安装失败"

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


def assert_old_or_new(game: GameFolder, op=None, temporaries_allowed=False):
    """Every file the operation writes is either as before or as the operation leaves it, whole;
    a file may be missing only while its old bytes are kept aside as "<name>.orig"."""
    op = op or INSTALL
    old, new = op.old(), op.new()
    for rel in sorted(set(old) | set(new)):
        p = game / rel
        data = p.read_bytes() if p.is_file() else None
        if data is None and old.get(rel) is not None:
            kept = game / (rel + ".orig")
            if kept.is_file() and kept.read_bytes() == old[rel]:
                continue
        assert data in (old.get(rel), new.get(rel)), f"{rel} is torn ({len(data or b'')} bytes)"
    if not temporaries_allowed:
        assert temporaries(game.path) == []


def install_expecting_failure(game, run, relative_windows_path):
    inst = run(game)
    inst.ready()
    INSTALL.start(inst)
    INSTALL.expect_failure(inst, relative_windows_path)
    return inst


TARGETS = ["gta_cn.exe", "text/american.gxt", "text/spanish.gxt", "models/fonts.txd"]


def installed_over_old():
    """The folder after an install over OLD: each of the player's own files kept aside."""
    state = {rel: block(name) for rel, name in INSTALLED.items()}
    for rel in TARGETS:
        state[rel + ".orig"] = OLD[rel]
    return state


def uninstalled_from_installed():
    """... and after an uninstall of that: each kept copy back under its own name."""
    state = {}
    for rel in TARGETS:
        state[rel] = OLD[rel]
        state[rel + ".orig"] = None
    return state


@dataclass
class Operation:
    """One operation as the tests drive it: the folder before (beside gta_sa.exe) and what the
    operation makes of it (None: the file is gone), how it is started (its button, found in the
    window it opens first, then what comes before its first write), its notices, the files it
    writes, and the free space on a full disk with the file that then fails."""
    name: str
    old: Callable[[], dict]
    changes: Callable[[], dict]
    button: Callable
    confirm: Callable
    failure_title: str
    done_title: str
    written: list
    full_disk: Optional[tuple]
    largest: Optional[str] = None
    website: bool = False
    # the notice of a run that finds the work done already (a second uninstall: nothing installed)
    nothing_to_do_title: Optional[str] = None
    # a failure puts the whole folder back as it was, and the notice says so (the install)
    undoes: bool = False

    def press(self, inst):
        inst.click(self.button(inst))

    def start(self, inst):
        self.press(inst)
        self.confirm(inst)

    def new(self) -> dict:
        return {**self.old(), **self.changes()}

    def seed(self, game: GameFolder):
        game.game_exe()
        for rel, data in self.old().items():
            game.write(rel, data)

    def complete(self, inst):
        """Runs the operation to its done notice (and the website it opens, if any)."""
        opened = len(urls())
        self.start(inst)
        inst.expect_notice(self.done_title)
        if self.website:
            assert wait_until(lambda: len(urls()) > opened), "the website was not opened"

    def expect_failure(self, inst, relative_windows_path: str):
        n = inst.notice()
        assert n["title"] == self.failure_title, n
        assert f" {relative_windows_path}。" in n["text"], n
        assert "（错误代码 " in n["text"], n
        if self.undoes:
            assert n["text"].endswith("\n\n" + PUT_BACK), n
        inst.dismiss(n)
        inst.no_notice()


INSTALL = Operation(
    "install", old=lambda: dict(OLD), changes=installed_over_old,
    button=lambda inst: inst.child(inst.main, "安装汉化"), confirm=lambda inst: inst.expect_notice(*V10),
    failure_title=FAILURE_TITLE, done_title=INSTALL_DONE[0], written=TARGETS,
    full_disk=(12 * 1024 * 1024, "models/fonts.txd"), largest="models/fonts.txd", website=True, undoes=True)
UNINSTALL = Operation(
    "uninstall", old=installed_over_old, changes=uninstalled_from_installed,
    button=lambda inst: inst.child(inst.main, "卸载汉化"), confirm=lambda inst: None,
    failure_title="卸载失败", done_title="卸载提示", written=TARGETS,
    # It only moves the kept copies back: a full disk is met by UNINSTALL_STOCK below.
    full_disk=None, nothing_to_do_title="找不到相关文件")
FONT_CHANGE = Operation(
    "font change", old=installed_over_old,
    changes=lambda: {"models/fonts.txd": block("FontsTxdLangmanYayuan")},
    button=lambda inst: inst.child(open_font_window(inst), "浪漫雅圆(高清)"), confirm=lambda inst: None,
    failure_title="字体更换失败", done_title="字体更换", written=["models/fonts.txd"],
    full_disk=(12 * 1024 * 1024, "models/fonts.txd"), largest="models/fonts.txd")
OPERATIONS = [INSTALL, UNINSTALL, FONT_CHANGE]
# An uninstall in a folder whose install kept nothing (it held none of the player's files), so
# that it writes the stock text and fonts.
UNINSTALL_STOCK = Operation(
    "uninstall writing the stock files", old=lambda: {rel: block(name) for rel, name in INSTALLED.items()},
    changes=lambda: {"gta_cn.exe": None, "text/spanish.gxt": None,
                     "text/american.gxt": block("StockAmericanGxt"), "models/fonts.txd": block("StockFontsTxd")},
    button=lambda inst: inst.child(inst.main, "卸载汉化"), confirm=lambda inst: None,
    failure_title="卸载失败", done_title="卸载提示", written=TARGETS,
    # Neither the stock fonts (512 KB) nor the stock text (738 KB) fit; the fonts go first (the
    # reverse of the install's order, so that the loader goes last).
    full_disk=(256 * 1024, "models/fonts.txd"), nothing_to_do_title="找不到相关文件")


def ids(op):
    return op.name


@pytest.mark.parametrize("op, rel", [(op, rel) for op in OPERATIONS for rel in op.written],
                         ids=lambda v: v.name if isinstance(v, Operation) else v)
def test_a_target_held_open_by_another_program(game, run, op, rel):
    op.seed(game)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    with HeldFile(game / rel):
        op.start(inst)
        op.expect_failure(inst, rel.replace("/", "\\"))
        assert (game / rel).read_bytes() == op.old()[rel]
        if op.undoes:
            assert game.snapshot() == before
    assert_old_or_new(game, op)
    # Once the file is free again, the same operation finishes the job.
    op.complete(inst)
    assert_old_or_new(game, op)
    for rel, data in op.new().items():
        assert ((game / rel).read_bytes() if (game / rel).exists() else None) == data, rel


@pytest.mark.parametrize("op, rel", [(INSTALL, "text/american.gxt"), (INSTALL, "models/fonts.txd"),
                                     (FONT_CHANGE, "models/fonts.txd"), (UNINSTALL, "models/fonts.txd"),
                                     (UNINSTALL, "gta_cn.exe")],
                         ids=lambda v: v.name if isinstance(v, Operation) else v)
def test_a_file_held_for_a_moment_by_another_program_fails_nothing(game, run, op, rel):
    """A virus scanner, an indexer or a sync client opens a file for a moment (here for a second,
    with no sharing): the operation waits for it and finishes, every file as it should be.

    Everything before the operation's first step is done before the file is taken, so that the
    second is not spent on the test's own commands (on a busy machine it was, and the file was let
    go before the operation began): the one command after it starts the operation."""
    op.seed(game)
    inst = run(game)
    inst.ready()
    if op is INSTALL:
        op.press(inst)
        version = inst.notice()  # the version notice is up; the install goes on when it is dismissed
        assert version["title"] == V10[0], version
        go = lambda: inst.dismiss(version)  # noqa: E731
    else:
        button = op.button(inst)
        go = lambda: inst.click(button)  # noqa: E731
    holder = HeldFile(game / rel, 1000)
    try:
        go()
        still_held = holder.holding()
        inst.expect_notice(op.done_title)
        # the file was held when the operation began, and let go before it could finish
        assert still_held
        assert holder.released()
    finally:
        holder.release()
    for rel, data in op.new().items():
        assert ((game / rel).read_bytes() if (game / rel).exists() else None) == data, rel
    assert temporaries(game.path) == []


@pytest.mark.parametrize("rel", TARGETS)
def test_an_undeletable_target(game, run, rel):
    old_game(game)
    before = game.snapshot()
    with immutable(game / rel):
        install_expecting_failure(game, run, rel.replace("/", "\\"))
        assert (game / rel).read_bytes() == OLD[rel]
    assert_old_or_new(game)
    assert game.snapshot() == before


def test_a_folder_where_a_file_should_be(game, run):
    old_game(game)
    (game / "text/american.gxt").unlink()
    (game / "text/american.gxt").mkdir()
    (game / "text/american.gxt/inside").write_bytes(b"kept")
    before = game.snapshot()
    install_expecting_failure(game, run, "text\\american.gxt")
    assert (game / "text/american.gxt/inside").read_bytes() == b"kept"
    assert temporaries(game.path) == []
    assert game.snapshot() == before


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


@pytest.mark.parametrize("op", [op for op in OPERATIONS if op.largest], ids=ids)
def test_killed_while_writing_a_16_mb_block(game, run, op):
    op.seed(game)
    inst = run(game)
    inst.ready()
    temporary = game / (op.largest + TEMPORARY)
    op.start(inst)
    # End the process the moment the 16 MB block starts to land.
    wait_until(temporary.exists, timeout=30, step=0.001)
    inst.kill()
    print(f"killed with {temporaries(game.path)} in the folder")
    assert_old_or_new(game, op, temporaries_allowed=True)
    # The next run clears what the killed one left and finishes the job.
    again = run(game)
    again.ready()
    op.complete(again)
    for rel, data in op.new().items():
        assert ((game / rel).read_bytes() if (game / rel).exists() else None) == data, rel
    assert temporaries(game.path) == []


@pytest.mark.parametrize("op", [op for op in OPERATIONS + [UNINSTALL_STOCK] if op.full_disk], ids=ids)
def test_a_full_disk(small_disk, run, op):
    game = GameFolder(small_disk / "game")
    op.seed(game)
    leave, failing = op.full_disk
    fill(small_disk, leave)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    op.start(inst)
    op.expect_failure(inst, failing.replace("/", "\\"))
    assert (game / failing).read_bytes() == op.old()[failing]
    assert_old_or_new(game, op)
    # the uninstall and the font change fail at their first write; the install puts back what it
    # did before: nothing has changed
    assert game.snapshot() == before


def test_an_uninstall_that_moves_kept_copies_back_needs_no_room(small_disk, run):
    game = GameFolder(small_disk / "game")
    UNINSTALL.seed(game)
    fill(small_disk, 64 * 1024)
    inst = run(game)
    inst.ready()
    UNINSTALL.complete(inst)
    for rel, data in UNINSTALL.new().items():
        assert ((game / rel).read_bytes() if (game / rel).exists() else None) == data, rel


@pytest.mark.parametrize("op", OPERATIONS, ids=ids)
def test_two_runs_at_once(game, run, op):
    op.seed(game)
    opened = len(urls())
    a, b = run(game), run(game)
    a.ready()
    b.ready()
    op.press(a)
    op.press(b)
    op.confirm(a)
    op.confirm(b)
    outcomes = []
    for inst in (a, b):
        n = inst.notice(timeout=60)
        outcomes.append(n["title"])
        assert n["title"] in (op.done_title, op.failure_title, op.nothing_to_do_title), n
        inst.dismiss(n)
    print(f"{op.name}: {outcomes}")
    assert_old_or_new(game, op)
    # One of them may have finished before the other began; then the other found nothing to do.
    assert op.done_title in outcomes or outcomes == [op.failure_title] * 2
    if op.website:
        # each finished install opens the website; let those starts land within this test
        wait_until(lambda: len(urls()) >= opened + outcomes.count(op.done_title))


def test_a_second_uninstall_after_one_stopped_at_the_loader_keeps_the_games_spanish_text(game, run):
    """The first run has put the game's own spanish.gxt back before it fails on the loader; the
    second must not take that file for the patch's."""
    UNINSTALL.seed(game)
    inst = run(game)
    inst.ready()
    with HeldFile(game / "gta_cn.exe"):
        UNINSTALL.start(inst)
        UNINSTALL.expect_failure(inst, "gta_cn.exe")
    assert (game / "text/spanish.gxt").read_bytes() == OLD["text/spanish.gxt"]
    UNINSTALL.complete(inst)
    assert (game / "text/spanish.gxt").read_bytes() == OLD["text/spanish.gxt"]
    # the player's own files, put back by the first run, are not taken for the patch's; the other
    # program's gta_cn.exe, kept by the install, is back too
    for rel in TARGETS:
        assert (game / rel).read_bytes() == OLD[rel], rel
        assert not (game / (rel + ".orig")).exists(), rel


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


def test_the_root_of_a_drive(drive_r, run):
    game = GameFolder(drive_r)
    game.game_exe()
    inst = run(game, drive="R:")
    inst.ready()
    install(inst)
    assert_installed(game)
