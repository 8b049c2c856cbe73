"""The patch's next release over the last: the first build is release 1, the tests' second release
(tests/second_release) release 2, with other Chinese text and release 1's files among its earlier
releases'. Release 2 replaces release 1's files without keeping them, and its uninstall gives the
game its own files back; another program's file is still kept and given back."""
import pytest

from harness.game import GameFolder
from harness.operations import INSTALLED, install
from harness.paths import SECOND_BLOCKS, SECOND_EXE, block
from harness.rule import installed, uninstalled

UNINSTALL_DONE = ("卸载提示", "汉化卸载成功完成！")
STOCK = {"text/american.gxt": block("StockAmericanGxt"), "models/fonts.txd": block("StockFontsTxd")}
MODDED = {"text/american.gxt": b"GXT of another mod's text " * 100,
          "text/spanish.gxt": b"GXT of the game's own Spanish text"}


def second(name: str) -> bytes:
    return (SECOND_BLOCKS / f"{name}.bin").read_bytes()


def updated(game: GameFolder) -> GameFolder:
    """The folder with release 2's installer in the place of release 1's (the old one may still run
    from the old file: it is removed, not written over)."""
    game.exe.unlink()
    return GameFolder(game.path, exe=SECOND_EXE)


# The folder before release 1, whether release 2 is installed before its uninstall, and what is kept
# of the player's once it is: release 1's files are never among it.
CASES = {
    "stock, install 1, install 2, uninstall": (STOCK, True, {}),
    "stock, install 1, uninstall 2": (STOCK, False, {}),
    "another mod's text, install 1, install 2, uninstall": (MODDED, True,
                                                             {rel + ".orig": data for rel, data in MODDED.items()}),
}


@pytest.mark.parametrize("case", CASES)
def test_an_update_replaces_the_last_release_and_its_uninstall_gives_the_games_files(game, run, url_log, case):
    files, install_again, kept = CASES[case]
    game.seed(files)
    before = game.snapshot()
    first = run(game)
    first.ready()
    install(first)
    first.kill()

    inst = run(updated(game))
    inst.ready()
    if install_again:
        install(inst)
        now = game.snapshot()
        for rel, name in INSTALLED.items():
            assert now[rel] == second(name), rel
        assert {rel: data for rel, data in now.items() if ".orig" in rel or ".vq" in rel} == kept
    inst.press("卸载汉化")
    inst.expect_notice(*UNINSTALL_DONE)
    # as release 1's own uninstall would have left it: the game's files, the player's back
    assert game.snapshot() == uninstalled(installed(before))
    assert not [rel for rel in game.names() if ".orig" in rel or ".vq" in rel]
