"""MainWindow: its frame, its controls, and the end of the program."""
from harness.game import GameFolder
from harness.installer import MAIN_TITLE

MAIN_LAYOUT = [
    # caption, class, x, y, w, h
    ("安装汉化", "Button", 16, 16, 100, 50),
    ("卸载汉化", "Button", 128, 16, 100, 50),
    ("更换中文字体", "Button", 40, 80, 152, 50),
    ("关于", "Button", 464, 280, 100, 34),
    ("本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", "VelquarinLabel", 8, 128, 440, 32),
]


def test_main_window_has_its_size_and_every_control_in_place(game, run):
    inst = run(game)
    main = inst.ready()
    assert main["text"] == MAIN_TITLE
    left, top, right, bottom = main["rect"]
    assert (right - left, bottom - top) == (570, 344)
    controls = [(c["text"], c["class"], c["x"], c["y"], c["w"], c["h"]) for c in inst.children(main)]
    assert controls == MAIN_LAYOUT
    assert all(c["visible"] and c["enabled"] for c in inst.children(main))


def test_closing_main_window_ends_the_program_without_touching_the_folder(game, run):
    game.game_exe()
    before = game.snapshot()
    inst = run(game)
    main = inst.ready()
    inst.driver("close", main["hwnd"])
    assert inst.exit_code() == 0
    assert game.snapshot() == before


def test_started_from_another_directory_it_works_on_its_own_folder(game, run, tmp_path):
    elsewhere = GameFolder(tmp_path / "elsewhere")
    elsewhere.game_exe()
    inst = run(game, cwd=elsewhere.path)
    inst.ready()
    inst.press("安装汉化")
    inst.expect_notice("找不到主程序")
    assert not (elsewhere / "gta_cn.exe").exists()
