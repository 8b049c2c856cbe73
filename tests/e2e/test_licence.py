"""LicenceWindow: shown on every start before MainWindow; agreeing or closing it leads on, refusing ends."""
import pytest

from harness.driver import wait_until
from harness.installer import LICENCE_TITLE, MAIN_TITLE

VK_ESCAPE, VK_RETURN, VK_F4 = 0x1B, 0x0D, 0x73
LABEL = "VelquarinLabel"

LICENCE_LAYOUT = [
    # caption, class, x, y, w, h (top of the z-order first)
    ("请将本程序放置在圣安地列斯游戏目录下！", LABEL, 120, 168, 400, 32),
    ("不同意", "Button", 296, 240, 112, 56),
    ("任何其他个人或组织严禁盗用或将其用于商业用途。", LABEL, 24, 144, 512, 15),
    ("Quenmarro概不负责。其他相关内容的所有权利归其各自的所有者所有。", LABEL, 24, 112, 512, 15),
    ("仅供个人学习使用，请于下载后24小时内删除。对使用本软件造成的任何后果，", LABEL, 24, 80, 552, 15),
    ("Quenmarro保留Velquarin汉化补丁的所有权利，", LABEL, 24, 48, 584, 15),
    ("Velquarin许可协议 - By:Quenmarro", LABEL, 64, -16, 504, 56),
    ("同意", "Button", 168, 240, 108, 56),
]


def shown(inst):
    return [w["text"] for w in inst.top_windows() if w["visible"]]


def main_windows(inst):
    return [w for w in inst.top_windows() if w["text"] == MAIN_TITLE]


def test_on_start_only_the_licence_shows_and_main_window_waits_hidden_and_disabled(game, run):
    inst = run(game)  # no gta_sa.exe: not a game folder, and the licence shows all the same
    licence = inst.window(LICENCE_TITLE)
    left, top, right, bottom = licence["rect"]
    assert (right - left, bottom - top) == (624, 345)
    children = inst.children(licence)
    assert [(c["text"], c["class"], c["x"], c["y"], c["w"], c["h"]) for c in children] == LICENCE_LAYOUT
    assert all(c["visible"] and c["enabled"] for c in children)
    assert shown(inst) == [LICENCE_TITLE]
    [main] = main_windows(inst)
    assert not main["visible"] and not main["enabled"]
    assert licence["owner"] != main["hwnd"]


def agree(inst, licence):
    inst.press("同意", licence)


def close_box(inst, licence):
    inst.driver("close", licence["hwnd"])


def escape(inst, licence):
    inst.activate(licence)
    inst.key(VK_ESCAPE)


def enter(inst, licence):
    inst.activate(licence)  # the focus starts on "同意"
    inst.key(VK_RETURN)


def alt_f4(inst, licence):
    inst.activate(licence)
    inst.key(VK_F4, "alt")


@pytest.mark.parametrize("leave", [agree, close_box] + [pytest.param(f, marks=pytest.mark.activation)
                                                      for f in (escape, enter, alt_f4)],
                         ids=lambda f: f.__name__)
def test_agreeing_or_closing_the_licence_leads_to_a_usable_main_window(game, run, leave):
    inst = run(game)
    licence = inst.window(LICENCE_TITLE)
    leave(inst, licence)
    inst.main = inst.window(MAIN_TITLE)
    assert wait_until(lambda: shown(inst) == [MAIN_TITLE])
    assert inst.info(inst.main)["enabled"]
    inst.press("安装汉化")
    inst.expect_notice("找不到主程序")
    assert inst.running()


def test_disagreeing_ends_the_program_without_touching_the_folder(game, run):
    game.game_exe()
    game.write("text/american.gxt", b"english text")
    before = game.snapshot()
    inst = run(game)
    licence = inst.window(LICENCE_TITLE)
    inst.press("不同意", licence)
    assert inst.exit_code() == 0
    assert game.snapshot() == before


def test_every_start_shows_the_licence_again(game, run):
    game.game_exe()
    first = run(game)
    first.press("不同意", first.window(LICENCE_TITLE))
    assert first.exit_code() == 0
    for _ in range(2):
        inst = run(game)
        inst.window(LICENCE_TITLE)
        assert shown(inst) == [LICENCE_TITLE]
        main = inst.ready()
        inst.driver("close", main["hwnd"])
        assert inst.exit_code() == 0
