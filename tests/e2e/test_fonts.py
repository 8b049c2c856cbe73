"""The font window behind MainWindow's "更换中文字体", and ReplaceFont behind its five buttons."""
import pytest

from harness.driver import wait_until
from harness.faults import immutable
from harness.held import HeldFile
from harness.installer import FONT_TITLE
from harness.operations import choose, install, open_font_window
from harness.paths import block

NOT_INSTALLED = ("找不到相关文件", "程序检测到你没有安装汉化补丁，无法字体更换！")
FONT_FAILED = "字体更换失败"

FONT_LAYOUT = [
    # caption, class, x, y, w, h; top of the z-order first
    ("默认", "Button", 24, 232, 568, 32),
    ("返回", "Button", 552, 272, 56, 32),
    ("方正综艺(高清)", "Button", 416, 272, 108, 32),
    ("华文琥珀(高清)", "Button", 288, 272, 108, 32),
    ("浪漫雅圆(高清)", "Button", 152, 272, 108, 32),
    ("", "VelquarinPicture", 24, 32, 568, 200),
    ("Velquarin字体更换 - By:Quenmarro", "VelquarinLabel", 64, -16, 504, 56),
    ("兼容标清", "Button", 16, 272, 108, 32),
]

FONTS = [
    # button, block, bytes, message
    ("兼容标清", "FontsTxdCompatibleSd", 4_194_600, "字体成功更换为:兼容标清！"),
    ("浪漫雅圆(高清)", "FontsTxdLangmanYayuan", 16_777_512, "字体成功更换为:浪漫雅圆！"),
    ("华文琥珀(高清)", "FontsTxdHuawenHupo", 16_777_512, "字体成功更换为:华文琥珀！"),
    ("方正综艺(高清)", "FontsTxdFangzhengZongyi", 16_777_512, "字体成功更换为:方正综艺！"),
    ("默认", "FontsTxdDefault", 16_777_512, "字体成功更换为:默认！"),
]
MESSAGE = {button: message for button, _, _, message in FONTS}


def font_window_is_up(inst) -> bool:
    return any(w["visible"] and w["text"] == FONT_TITLE for w in inst.driver("windows", inst.pid))


def layout(inst, window):
    return [(c["text"], c["class"], c["x"], c["y"], c["w"], c["h"]) for c in inst.children(window)]


def loader_only(game):
    game.write("gta_cn.exe", block("LoaderExe"))


def test_without_the_loader_the_font_window_does_not_open(game, run):
    # The patched text and font files alone do not count: the loader is the sign of the patch.
    game.write("text/american.gxt", block("PatchAmericanGxt"))
    game.write("models/fonts.txd", block("FontsTxdDefault"))
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    inst.press("更换中文字体")
    inst.expect_notice(*NOT_INSTALLED)
    inst.no_notice()
    assert not font_window_is_up(inst)
    assert inst.info(inst.main)["enabled"]
    assert game.snapshot() == before


@pytest.mark.parametrize("how", ["返回", "close box", pytest.param("Esc", marks=pytest.mark.activation)])
def test_the_font_window_opens_with_the_loader_alone_and_closes_back_to_main_window(game, run, how):
    loader_only(game)
    before = game.snapshot()
    inst = run(game)
    inst.ready()
    for _ in range(2):  # reopening shows the same layout
        window = open_font_window(inst)
        left, top, right, bottom = window["rect"]
        assert (right - left, bottom - top) == (624, 345)
        assert layout(inst, window) == FONT_LAYOUT
        assert all(c["visible"] and c["enabled"] for c in inst.children(window))
        assert not inst.info(inst.main)["enabled"], "MainWindow takes clicks under the font window"
        if how == "返回":
            inst.press("返回", window)
        elif how == "close box":
            inst.driver("close", window["hwnd"])
        else:
            inst.driver("activate", window["hwnd"])
            assert wait_until(lambda: inst.driver("focus", window["hwnd"])["active"] == window["hwnd"])
            inst.driver("key", 27)
        assert wait_until(lambda: not font_window_is_up(inst)), f"{how} left the font window open"
        assert wait_until(lambda: inst.info(inst.main)["enabled"])
    inst.no_notice()
    assert game.snapshot() == before


@pytest.mark.parametrize("button, name, size, message", FONTS)
def test_each_font_button_writes_exactly_its_block(game, run, button, name, size, message):
    """Over another program's fonts, which are kept first."""
    loader_only(game)
    game.write("models/fonts.txd", b"another program's fonts")
    inst = run(game)
    inst.ready()
    window = open_font_window(inst)
    assert choose(inst, window, button) == message
    written = (game / "models/fonts.txd").read_bytes()
    assert len(written) == size
    assert written == block(name)
    assert (game / "models/fonts.txd.orig").read_bytes() == b"another program's fonts"
    assert game.names() == {"gta_cn.exe", "models", "models/fonts.txd", "models/fonts.txd.orig"}
    assert font_window_is_up(inst)


def test_fonts_in_turn_after_an_install_end_on_the_installs_own_file(game, run, url_log):
    game.game_exe()
    inst = run(game)
    inst.ready()
    install(inst)
    installed = (game / "models/fonts.txd").read_bytes()
    window = open_font_window(inst)
    # From a high-definition font to the compatible one: nothing of the larger file is left.
    assert choose(inst, window, "兼容标清") == MESSAGE["兼容标清"]
    assert (game / "models/fonts.txd").read_bytes() == block("FontsTxdCompatibleSd")
    # The same button twice: two messages, and the window stays.
    assert choose(inst, window, "华文琥珀(高清)") == MESSAGE["华文琥珀(高清)"]
    assert choose(inst, window, "华文琥珀(高清)") == MESSAGE["华文琥珀(高清)"]
    assert font_window_is_up(inst)
    # "默认" puts back exactly what the install wrote.
    assert choose(inst, window, "默认") == MESSAGE["默认"]
    assert (game / "models/fonts.txd").read_bytes() == installed
    assert not (game / "models/fonts.txd.vqtmp").exists()
    assert font_window_is_up(inst)


def assert_font_failure(text):
    assert "models\\fonts.txd" in text and "（错误代码 " in text, text


@pytest.mark.parametrize("how", ["read-only", "held open"])
def test_a_font_file_that_cannot_be_replaced_is_reported_and_left_as_it_was(game, run, how):
    loader_only(game)
    old = block("FontsTxdHuawenHupo")
    game.write("models/fonts.txd", old)
    target = game / "models/fonts.txd"
    inst = run(game)
    inst.ready()
    window = open_font_window(inst)
    with immutable(target) if how == "read-only" else HeldFile(target):
        assert_font_failure(choose(inst, window, "兼容标清", title=FONT_FAILED))
        inst.no_notice()
    assert target.read_bytes() == old
    assert not (game / "models/fonts.txd.vqtmp").exists()
    assert font_window_is_up(inst)


def test_without_the_models_folder_nothing_is_created_and_the_failure_is_reported(game, run):
    loader_only(game)
    inst = run(game)
    inst.ready()
    window = open_font_window(inst)
    assert_font_failure(choose(inst, window, "默认", title=FONT_FAILED))
    inst.no_notice()
    assert game.names() == {"gta_cn.exe"}
