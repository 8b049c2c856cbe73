"""InstallPatch through MainWindow's install button, checked byte for byte in the folder."""

import pytest

from harness.driver import urls, wait_until
from harness.faults import immutable
from harness.game import GameFolder
from harness.installer import WEBSITE
from harness.operations import INSTALLED, INSTALL_DONE, V10, assert_installed, install

NOT_FOUND = ("找不到主程序", "gta_sa.exe找不到，这是圣安地列斯的主程序，请确认你把安装程序放在了游戏目录下！")
V11 = ("主程序检测", "这是1.1的游戏主程序，但是我们的汉化补丁并不支持1.1，所以，请使用1.0的圣安地列斯。")
UNKNOWN = ("主程序检测", "未知版本，我们的汉化补丁仅支持1.0，所以，请确认是1.0的圣安地列斯。")
STEAM = ("主程序检测", "检测到Steam版圣安地列斯（gta-sa.exe），我们的汉化补丁仅支持1.0，请先将游戏降级到1.0。")
DEFINITIVE = ("主程序检测", "检测到圣安地列斯终极版（Definitive Edition），我们的汉化补丁仅支持原版1.0。")

STEAM_EXE = "gta-sa.exe"
DEFINITIVE_EXE = "Gameface/Binaries/Win64/SanAndreas.exe"


@pytest.mark.parametrize("size, notice", [
    (None, NOT_FOUND),
    (13_000_000, UNKNOWN),
    (0, UNKNOWN),
    (14_386_177, V11),
])
def test_a_game_that_is_not_version_10_is_left_untouched(game, run, url_log, size, notice):
    if size is not None:
        game.game_exe(size)
    assert_refused_and_untouched(game, run, notice)


def assert_refused_and_untouched(game, run, notice):
    """The install shows the notice alone and changes nothing, and no website opens."""
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice(*notice)
    inst.no_notice()
    assert game.snapshot() == before
    assert urls() == []


@pytest.mark.parametrize("files, notice", [
    ({STEAM_EXE: 14_946_816}, STEAM),
    ({DEFINITIVE_EXE: 65_536}, DEFINITIVE),
    ({STEAM_EXE: 14_946_816, DEFINITIVE_EXE: 65_536}, STEAM),
    ({"Gameface/Binaries/Win64/gta_sa.exe": 65_536}, NOT_FOUND),
    ({"gta_sa.exe": 14_386_177, STEAM_EXE: 14_946_816}, V11),
    ({"gta_sa.exe": 13_000_000, DEFINITIVE_EXE: 65_536}, UNKNOWN),
], ids=["steam", "definitive", "both", "definitive-folder-without-it", "steam-beside-11",
        "definitive-beside-unknown"])
def test_another_release_of_the_game_is_named_and_left_untouched(game, run, url_log, files, notice):
    for rel, size in files.items():
        (game / rel).parent.mkdir(parents=True, exist_ok=True)
        with open(game / rel, "wb") as f:
            f.truncate(size)
    assert_refused_and_untouched(game, run, notice)


def test_the_10_game_installs_beside_another_release(game, run, url_log):
    game.game_exe()
    game.write(STEAM_EXE, b"MZ steam")
    game.write(DEFINITIVE_EXE, b"MZ definitive")
    inst = run(game)
    inst.ready()
    install(inst)
    assert_installed(game)
    assert (game / STEAM_EXE).read_bytes() == b"MZ steam"
    assert (game / DEFINITIVE_EXE).read_bytes() == b"MZ definitive"


def test_a_folder_named_gta_sa_exe_is_not_recognised(game, run):
    (game / "gta_sa.exe").mkdir()
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice(*UNKNOWN)
    assert game.names() == {"gta_sa.exe"}


@pytest.mark.parametrize("size", [13_000_001, 14_386_176])
def test_the_edges_of_version_10_install(game, run, size):
    game.game_exe(size)
    inst = run(game)
    inst.ready()
    install(inst)
    assert_installed(game)


def test_fresh_install_writes_both_folders_the_four_files_and_opens_the_website_once(game, run, url_log):
    game.game_exe()
    inst = run(game)
    inst.ready()
    inst.press("安装汉化")
    n = inst.notice()
    assert (n["title"], n["text"]) == V10
    # The version notice comes before any change to the folder.
    assert game.names() == {"gta_sa.exe"}
    assert n["buttons"] == ["OK"] and not n["icon"]
    inst.dismiss(n)
    inst.expect_notice(*INSTALL_DONE)
    assert game.names() == {"gta_sa.exe", "gta_cn.exe", "text", "models", *INSTALLED}
    assert_installed(game)
    assert wait_until(lambda: urls() != [])
    # A second start would show up by now: what does not happen gets a fixed 2 s.
    wait_until(lambda: len(urls()) > 1, timeout=2)
    assert urls() == [WEBSITE]


def test_second_install_writes_the_same_files_again(game, run, url_log):
    game.game_exe()
    inst = run(game)
    inst.ready()
    install(inst)
    (game / "models/fonts.txd").write_bytes(b"changed")
    (game / "gta_cn.exe").write_bytes(b"old loader")
    install(inst)
    assert_installed(game)
    assert not (game / "text/spanish.gxt.orig").exists()


def test_the_games_own_spanish_text_is_kept_once(game, run):
    game.game_exe()
    own = b"GXT of the game's own Spanish text"
    game.write("text/spanish.gxt", own)
    inst = run(game)
    inst.ready()
    install(inst)
    install(inst)
    assert (game / "text/spanish.gxt.orig").read_bytes() == own
    assert_installed(game)


def test_a_read_only_text_file_is_reported_and_left_as_it_was(game, run, url_log):
    game.game_exe()
    old = b"the game's own american.gxt"
    game.write("text/american.gxt", old)
    target = game / "text/american.gxt"
    with immutable(target):
        inst = run(game)
        inst.ready()
        inst.press("安装汉化")
        inst.expect_notice(*V10)
        n = inst.notice()
        assert n["title"] == "安装失败"
        assert "text\\american.gxt" in n["text"]
        assert "（错误代码 " in n["text"]
        inst.dismiss(n)
        inst.no_notice()
        assert target.read_bytes() == old
        assert not (game / "text/american.gxt.vqtmp").exists()
        assert urls() == []


def test_a_game_folder_with_chinese_characters_in_its_path(tmp_path, run):
    game = GameFolder(tmp_path / "圣安地列斯 游戏")
    game.game_exe()
    inst = run(game)
    inst.ready()
    install(inst)
    assert_installed(game)


def test_a_game_folder_path_longer_than_260_characters(tmp_path, run):
    deep = tmp_path
    while len(str(deep)) < 300:
        deep = deep / ("长路径" + "d" * 40)
    game = GameFolder(deep)
    game.game_exe()
    inst = run(game)
    inst.ready()
    # Wine starts no program from a process whose folder is this long, so the browser is not
    # asked for here; the files are what counts.
    install(inst, website=False)
    assert_installed(game)
    # Nothing lands anywhere but in the game folder.
    outside = [p for p in tmp_path.rglob("*") if not str(p).startswith(str(deep)) and p.is_file()]
    assert outside == []
