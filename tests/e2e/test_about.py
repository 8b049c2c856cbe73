"""AboutWindow: opened by "关于"; its credits, its website line and the ways to close it."""
import subprocess

import pytest

from harness.driver import urls, wait_until, wine_programs
from harness.installer import ABOUT_TITLE, MAIN_TITLE, WEBSITE
from harness.windows import start_at_about

WEBSITE_LINE = "Quenmarro官网：" + WEBSITE
VK_ESCAPE = 0x1B
LABEL = "VelquarinLabel"

# Top of the z-order first: name, text, class, x, y, w, h. A credit line's text is its role text
# and the number of names that follow it.
ABOUT_LAYOUT = [
    ("翻译5", "运行环境:Windows XP\\Vista\\7\\8", LABEL, 8, 230, 600, 20),
    ("翻译4", ("排版及测试人员:", 1), LABEL, 8, 200, 600, 20),
    ("翻译3", ("", 2), LABEL, 8, 170, 600, 20),
    ("翻译2", ("", 10), LABEL, 8, 140, 600, 20),
    ("翻译1", ("翻译及润色人员:", 7), LABEL, 8, 110, 600, 20),
    ("客服", ("忠实拥护者|客服:", 1), LABEL, 256, 80, 168, 20),
    ("美工", ("汉化组美工:", 2), LABEL, 8, 80, 240, 20),
    ("返回", "返回", "Button", 552, 272, 56, 32),
    ("建站", ("汉化组建站|技术:", 1), LABEL, 472, 50, 248, 20),
    ("秘书", ("汉化组秘书|协助:", 1), LABEL, 312, 50, 248, 20),
    ("组长", ("汉化组组长|技术:", 1), LABEL, 128, 50, 176, 20),
    ("策划", ("策划:", 1), LABEL, 8, 50, 120, 20),
    ("网站", WEBSITE_LINE, LABEL, 160, 24, 584, 15),
    ("标题", "Quenmarro出品：VelquarinDuva6(12-31)", LABEL, 64, -16, 504, 56),
]


def credit_names(text: str, role: str) -> list:
    assert text.startswith(role), (text, role)
    names = text[len(role):].split("|")
    assert all(n and ":" not in n and n.strip() == n for n in names), text
    return names


def visible_point(about, index, client):
    """A point of the control at index, inside the client area and under no control above it."""
    _, _, _, x, y, w, h = ABOUT_LAYOUT[index]
    above = ABOUT_LAYOUT[:index]
    for py in range(max(y, 0) + 2, min(y + h, client[1]) - 1, 2):
        for px in range(max(x, 0) + 2, min(x + w, client[0]) - 1, 4):
            if not any(ax <= px < ax + aw and ay <= py < ay + ah for _, _, _, ax, ay, aw, ah in above):
                return px, py
    raise AssertionError(f"{ABOUT_LAYOUT[index][0]} is covered everywhere")


def press_label(inst, about, name):
    index = [row[0] for row in ABOUT_LAYOUT].index(name)
    label = inst.children(about)[index]
    inst.activate(about)
    under = inst.mouse(about, *visible_point(about, index, inst.info(about)["client"]))
    assert under == label["hwnd"], f"the press on {name} was aimed at {inst.info({'hwnd': under})}"


def about_is_open(inst):
    return any(w["text"] == ABOUT_TITLE for w in inst.top_windows())


def test_about_window_shows_its_title_credits_and_controls_in_z_order(game, run):
    inst = run(game)
    about = start_at_about(inst)
    left, top, right, bottom = about["rect"]
    assert (right - left, bottom - top) == (624, 345)
    children = inst.children(about)
    assert [(c["class"], c["x"], c["y"], c["w"], c["h"]) for c in children] == [row[2:] for row in ABOUT_LAYOUT]
    for child, (name, text, *_) in zip(children, ABOUT_LAYOUT):
        if isinstance(text, tuple):
            role, count = text
            assert len(credit_names(child["text"], role)) == count, name
        else:
            assert child["text"] == text, name
    assert all(c["visible"] and c["enabled"] for c in children)
    assert not inst.info(inst.main)["enabled"]


@pytest.mark.activation
def test_a_press_on_the_website_line_opens_the_address_it_shows_and_the_window_stays(game, run, url_log):
    inst = run(game)
    about = start_at_about(inst)
    shown = inst.child(about, WEBSITE_LINE)["text"].removeprefix("Quenmarro官网：")
    for presses in (1, 2):
        press_label(inst, about, "网站")
        assert wait_until(lambda: len(urls()) == presses), (urls(), wine_programs())
        assert urls() == [shown] * presses
    inst.no_notice()
    assert about_is_open(inst) and inst.info(about)["visible"]


@pytest.mark.activation
def test_a_press_on_any_other_label_does_nothing(game, run, url_log):
    inst = run(game)
    about = start_at_about(inst)
    others = [name for name, _, cls, *_ in ABOUT_LAYOUT if cls == LABEL and name != "网站"]
    for name in others:
        press_label(inst, about, name)
    # The website line last: its one address shows that the presses before it were handled.
    press_label(inst, about, "网站")
    assert wait_until(lambda: len(urls()) >= 1), wine_programs()
    # Nothing more may come; what does not happen has no event to wait for, so it gets 3 s.
    assert not wait_until(lambda: len(urls()) > 1, timeout=3), urls()
    assert urls() == [WEBSITE]
    inst.no_notice()
    assert about_is_open(inst)


def reg(*args):
    subprocess.run(["wine", "reg", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# The two ways the installer has the website opened: through the desktop's own shell (Explorer's
# ShellWindows, so that an elevated installer does not start the browser elevated; Wine runs every
# program elevated), else through the script host's shell object, as an installer without
# administrator rights always does. Each is taken away by its registration.
SHELL_OBJECT = r"HKCR\WScript.Shell"
DESKTOP_SHELL = r"HKCR\Interface\{85CB6900-4D95-11CF-960C-0080C7F4EE85}"  # IShellWindows


@pytest.mark.activation
@pytest.mark.parametrize("taken, opens", [
    ([SHELL_OBJECT], True),    # the desktop's shell opens it
    ([DESKTOP_SHELL], True),   # no desktop shell: opened as before
    ([SHELL_OBJECT, DESKTOP_SHELL], False),
], ids=["without the shell object", "without the desktop's shell", "without either"])
def test_the_website_line_opens_the_site_through_whichever_shell_is_there(game, run, url_log, tmp_path, taken, opens):
    inst = run(game)
    about = start_at_about(inst)
    saved = []
    try:
        for i, key in enumerate(taken):
            saved.append(tmp_path / f"saved{i}.reg")
            reg("export", key, str(saved[-1]), "/y")
            reg("delete", key, "/f")
        press_label(inst, about, "网站")
        if opens:
            assert wait_until(lambda: urls() == [WEBSITE]), (urls(), wine_programs())
        else:
            # a website that cannot be opened shows nothing
            inst.no_notice(wait=3)
            assert urls() == []
        assert about_is_open(inst)
    finally:
        for path in saved:
            reg("import", str(path))
    if not opens:
        # The same press with both back opens the site: the press above did reach the line.
        press_label(inst, about, "网站")
        assert wait_until(lambda: urls() == [WEBSITE]), (urls(), wine_programs())


def back(inst, about):
    inst.press("返回", about)


def close_box(inst, about):
    inst.driver("close", about["hwnd"])


def escape(inst, about):
    inst.activate(about)
    inst.key(VK_ESCAPE)


@pytest.mark.parametrize("leave", [back, close_box, pytest.param(escape, marks=pytest.mark.activation)],
                         ids=lambda f: f.__name__)
def test_back_close_box_and_escape_close_it_and_main_window_responds_again(game, run, leave):
    inst = run(game)
    about = start_at_about(inst)
    leave(inst, about)
    assert wait_until(lambda: not about_is_open(inst))
    assert [w["text"] for w in inst.top_windows() if w["visible"]] == [MAIN_TITLE]
    assert inst.info(inst.main)["enabled"]
    inst.press("安装汉化")
    inst.expect_notice("找不到主程序")
    assert inst.running()
