"""The look and the keys of every window: frame, title, size, centring, icons, focus order, Enter
and Esc, and pixel probes of what is on screen. One table row per window."""
import struct

import pytest

from harness.driver import wait_until
from harness.installer import ABOUT_TITLE, FONT_TITLE, LICENCE_TITLE, MAIN_TITLE
from harness.paths import BUILD, EXE, winpath
from harness.windows import start_at_about, start_at_font, start_at_licence, start_at_main

WS_CAPTION, WS_SYSMENU, WS_CLIPCHILDREN = 0x00C00000, 0x00080000, 0x02000000
WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00040000, 0x00020000, 0x00010000
WS_EX_WINDOWEDGE = 0x100  # the system adds it to every captioned window
VK_TAB, VK_RETURN, VK_ESCAPE = 0x09, 0x0D, 0x1B
ART = BUILD / "win" / "art"


def visible_titles(inst):
    return [w["text"] for w in inst.top_windows() if w["visible"]]


def program_ended(inst, window):
    assert inst.exit_code() == 0


def main_window_usable(inst, window):
    assert wait_until(lambda: visible_titles(inst) == [MAIN_TITLE]), visible_titles(inst)
    assert inst.info(inst.window(MAIN_TITLE))["enabled"]
    assert inst.running()


FONT_ORDER = ["兼容标清", "浪漫雅圆(高清)", "华文琥珀(高清)", "方正综艺(高清)", "返回", "默认"]

WINDOWS = [
    # opener, title, outer size, backdrop, focus order (captions), what Esc leaves behind
    pytest.param(start_at_main, MAIN_TITLE, (570, 344), "MainBackdrop",
                 ["安装汉化", "卸载汉化", "更换中文字体", "关于"], program_ended, id="MainWindow"),
    pytest.param(start_at_licence, LICENCE_TITLE, (624, 345), "LicenceBackdrop",
                 ["同意", "不同意"], main_window_usable, id="LicenceWindow"),
    pytest.param(start_at_font, FONT_TITLE, (624, 345), "FontBackdrop",
                 FONT_ORDER, main_window_usable, id="FontWindow"),
    pytest.param(start_at_about, ABOUT_TITLE, (624, 345), "AboutBackdrop",
                 ["返回"], main_window_usable, id="AboutWindow"),
]
WINDOW_ARGS = "opener,title,size,backdrop,order,after_esc"


@pytest.mark.parametrize(WINDOW_ARGS, WINDOWS)
def test_frame_title_size_and_centring(game, run, opener, title, size, backdrop, order, after_esc):
    inst = run(game)
    w = opener(inst)
    info = inst.info(w)
    assert info["text"] == title
    style = info["style"]
    assert style & (WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN) == WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN
    assert style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX) == 0
    assert info["exstyle"] & ~WS_EX_WINDOWEDGE == 0
    left, top, right, bottom = info["rect"]
    assert (right - left, bottom - top) == size
    sw, sh = inst.driver("screen")
    assert (left, top) == ((sw - size[0]) // 2, (sh - size[1]) // 2)


@pytest.mark.parametrize(WINDOW_ARGS, WINDOWS)
def test_program_icon_large_and_small(game, run, opener, title, size, backdrop, order, after_esc):
    inst = run(game)
    icons = inst.driver("icons", opener(inst)["hwnd"])
    # No icon of the window's own: it shows its class's, the program icon, large and small.
    assert icons["big"] is None and icons["small"] is None
    # Wine does not let another process read a window's class icons (Windows does); where the
    # system answers, they are the program icon's 32 and 16 pixel images. Under Wine the title
    # bar of `make screenshots` shows them.
    for key, side in (("classBig", 32), ("classSmall", 16)):
        if icons[key] is not None and icons[key]["size"] is not None:
            assert icons[key]["size"] == [side, side]


def focused(inst, window):
    return inst.driver("focus", window["hwnd"])["focus"]


@pytest.mark.activation
@pytest.mark.parametrize(WINDOW_ARGS, WINDOWS)
def test_tab_and_shift_tab_follow_the_focus_order_and_wrap(game, run, opener, title, size, backdrop, order,
                                                          after_esc):
    inst = run(game)
    w = opener(inst)
    hwnd_of = {c["text"]: c["hwnd"] for c in inst.children(w)}
    inst.driver("activate", w["hwnd"])
    assert wait_until(lambda: focused(inst, w) == hwnd_of[order[0]])
    for caption in order[1:] + order[:1]:
        inst.driver("key", VK_TAB)
        assert wait_until(lambda: focused(inst, w) == hwnd_of[caption]), caption
    for caption in list(reversed(order)):
        inst.driver("key", VK_TAB, "shift")
        assert wait_until(lambda: focused(inst, w) == hwnd_of[caption]), caption


@pytest.mark.activation
@pytest.mark.parametrize(WINDOW_ARGS, WINDOWS)
def test_esc_closes_the_window_as_its_close_box_does(game, run, opener, title, size, backdrop, order, after_esc):
    inst = run(game)
    w = opener(inst)
    inst.driver("activate", w["hwnd"])
    assert wait_until(lambda: inst.driver("focus", w["hwnd"])["active"] == w["hwnd"])
    inst.driver("key", VK_ESCAPE)
    assert wait_until(lambda: title not in visible_titles(inst))
    after_esc(inst, w)
    inst.no_notice(0.5)


@pytest.mark.activation
def test_enter_on_a_fresh_licence_window_presses_agree(game, run):
    inst = run(game)
    licence = start_at_licence(inst)
    inst.driver("activate", licence["hwnd"])
    assert wait_until(lambda: focused(inst, licence) == inst.child(licence, "同意")["hwnd"])
    inst.driver("key", VK_RETURN)
    main_window_usable(inst, licence)


@pytest.mark.activation
def test_enter_on_a_fresh_main_window_presses_install_and_keeps_the_focus(game, run):
    inst = run(game)
    main = inst.ready()
    install = inst.child(main, "安装汉化")["hwnd"]
    inst.driver("activate", main["hwnd"])
    assert wait_until(lambda: focused(inst, main) == install)
    inst.driver("key", VK_RETURN)
    inst.expect_notice("找不到主程序")  # no gta_sa.exe in the folder
    # Back in the window (the test bed's X server hands activation back to nobody by itself),
    # the focus is where Enter found it.
    inst.driver("activate", main["hwnd"])
    assert wait_until(lambda: focused(inst, main) == install)


@pytest.mark.activation
def test_enter_presses_each_font_button_and_the_focus_comes_back_to_it_after_its_notice(game, run):
    game.write("models/fonts.txd", b"the font the game had")
    inst = run(game)
    window = start_at_font(inst)
    hwnd_of = {c["text"]: c["hwnd"] for c in inst.children(window)}
    inst.driver("activate", window["hwnd"])
    # A fresh window: the focus on "兼容标清", which Enter presses. Then each other font button
    # in turn, reached by Tab ("返回" is passed over).
    assert wait_until(lambda: focused(inst, window) == hwnd_of[FONT_ORDER[0]])
    for at, caption in enumerate(FONT_ORDER):
        if at > 0:
            inst.driver("key", VK_TAB)
            assert wait_until(lambda: focused(inst, window) == hwnd_of[caption]), caption
        if caption == "返回":
            continue
        inst.driver("key", VK_RETURN)
        inst.expect_notice("字体更换", "字体成功更换为:%s！" % caption.replace("(高清)", ""))
        inst.driver("activate", window["hwnd"])
        assert wait_until(lambda: focused(inst, window) == hwnd_of[caption]), caption
    assert FONT_TITLE in visible_titles(inst)


# Pixel probes --------------------------------------------------------------------------------

def read_bmp(path):
    """A 24-bit bottom-up bitmap as (width, height, pixel(x, y) -> (r, g, b)), top-left origin."""
    data = path.read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24 and height > 0
    stride = (width * 3 + 3) // 4 * 4

    def pixel(x, y):
        at = offset + (height - 1 - y) * stride + x * 3
        b, g, r = data[at:at + 3]
        return r, g, b
    return width, height, pixel


def capture(inst, window, tmp_path):
    """The window's client area as it is on screen, once what it shows has settled: the window
    brought to the top, then captured until two captures in a row are the same (Wine puts a painted
    window on the screen a moment after the paint, later still on a busy machine)."""
    path = tmp_path / "client.bmp"
    inst.driver("activate", window["hwnd"])
    wait_until(lambda: inst.driver("focus", window["hwnd"])["active"] == window["hwnd"])
    shots = []

    def settled():
        inst.driver("capture", window["hwnd"], winpath(path))
        shots.append(path.read_bytes())
        return len(shots) > 1 and shots[-1] == shots[-2]
    wait_until(settled, step=0.1)
    return read_bmp(path)


def close(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def stretched(name, width, height):
    """pixel(x, y) of the picture `name` stretched over width × height, by the nearest source pixel."""
    pw, ph, picture = read_bmp(ART / f"{name}.bmp")
    return lambda x, y: picture(min(pw - 1, x * pw // width), min(ph - 1, y * ph // height))


@pytest.mark.activation
@pytest.mark.parametrize(WINDOW_ARGS, WINDOWS)
def test_backdrop_reaches_every_edge_of_the_client_area(game, run, tmp_path, opener, title, size, backdrop, order,
                                                       after_esc):
    inst = run(game)
    w = opener(inst)
    cw, ch, shot = capture(inst, w, tmp_path)
    assert [cw, ch] == inst.info(w)["client"]
    picture = stretched(backdrop, cw, ch)
    boxes = [(c["x"], c["y"], c["x"] + c["w"], c["y"] + c["h"]) for c in inst.children(w)]

    def free(x, y):
        return not any(l - 2 <= x < r + 2 and t - 2 <= y < b + 2 for l, t, r, b in boxes)

    edges = [(x, y) for x in range(0, cw, 7) for y in (0, ch - 1)] + \
            [(x, y) for y in range(0, ch, 7) for x in (0, cw - 1)]
    probes = [(x, y) for x, y in edges if free(x, y)]
    assert len(probes) > 100
    # The picture stretched over the client area: each edge pixel resembles the picture's pixel
    # at the same relative place (smoothing blurs it a little, hence the tolerance).
    misses = [(x, y) for x, y in probes if not close(shot(x, y), picture(x, y), 48)]
    assert len(misses) <= len(probes) // 20, misses[:10]


@pytest.mark.activation
def test_font_preview_is_stretched_over_its_whole_box(game, run, tmp_path):
    inst = run(game)
    w = start_at_font(inst)
    box = inst.child(w, "")
    assert box["class"] == "VelquarinPicture" and (box["w"], box["h"]) == (568, 200)
    _, _, shot = capture(inst, w, tmp_path)
    pw, ph, picture = read_bmp(ART / "FontPreviewPicture.bmp")

    def source_range(x, y):
        """The lowest and highest value of each channel among the source pixels that the box's
        pixel (x, y) is made from, one pixel of the source around included."""
        xs = range(max(0, x * pw // 568 - 1), min(pw, (x + 1) * pw // 568 + 2))
        ys = range(max(0, y * ph // 200 - 1), min(ph, (y + 1) * ph // 200 + 2))
        px = [picture(sx, sy) for sx in xs for sy in ys]
        return [min(p[i] for p in px) for i in range(3)], [max(p[i] for p in px) for i in range(3)]

    probes = [(x, y) for x in range(0, 568, 3) for y in range(0, 200, 3)]
    detailed = misses = 0
    for x, y in probes:
        low, high = source_range(x, y)
        got = shot(box["x"] + x, box["y"] + y)
        if any(h - l > 96 for l, h in zip(low, high)):
            detailed += 1  # an edge of the lettering or the frames: where a shift would show
        if not all(l - 24 <= g <= h + 24 for g, l, h in zip(got, low, high)):
            misses += 1
    assert detailed > 1000
    assert misses <= len(probes) // 50, misses


def label_ink(inst, window, caption, colour, backdrop, tmp_path):
    """The label, the capture, the stretched backdrop, and the pixels of the label's box in its
    text colour, where no control above it lies and the backdrop beneath is of another colour."""
    children = inst.children(window)
    index = [c["text"] for c in children].index(caption)
    label = children[index]
    cw, ch, shot = capture(inst, window, tmp_path)
    under = stretched(backdrop, cw, ch)

    def covered(x, y):
        return any(c["x"] <= x < c["x"] + c["w"] and c["y"] <= y < c["y"] + c["h"] for c in children[:index])

    box = (range(max(0, label["x"]), min(cw, label["x"] + label["w"] - 1)),
           range(max(0, label["y"]), min(ch, label["y"] + label["h"] - 1)))
    ink = {(x, y) for x in box[0] for y in box[1]
           if close(shot(x, y), colour, 40) and not close(under(x, y), colour, 80) and not covered(x, y)}
    return label, shot, under, ink


def whitish(pixel, colour):
    """White, or white blended with the text's own smoothed edge: a good part of the way from the
    colour to white in every channel where they differ."""
    for p, c in zip(pixel, colour):
        if 255 - c >= 100 and (p - c) / (255 - c) <= 0.35:
            return False
        if 255 - c < 100 and p < 200:
            return False
    return True


RED, BLACK, BLUE, AZURE = (255, 0, 0), (0, 0, 0), (0, 0, 255), (0, 136, 255)
LICENCE_HEADING = "Velquarin许可协议 - By:Quenmarro"
FONT_HEADING = "Velquarin字体更换 - By:Quenmarro"
ABOUT_HEADING = "Quenmarro出品：VelquarinDuva6(12-31)"

LABELS = [
    # opener, backdrop, label caption, colour of its text, font height in pixels
    pytest.param(start_at_main, "MainBackdrop", "本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", RED, 14,
                 id="MainWindow-不支持"),
    pytest.param(start_at_licence, "LicenceBackdrop", LICENCE_HEADING, RED, 19, id="LicenceWindow-标题"),
    pytest.param(start_at_licence, "LicenceBackdrop", "Quenmarro保留Velquarin汉化补丁的所有权利，", RED, 14,
                 id="LicenceWindow-正文1"),
    pytest.param(start_at_licence, "LicenceBackdrop", "请将本程序放置在圣安地列斯游戏目录下！", RED, 19,
                 id="LicenceWindow-透明标签1"),
    pytest.param(start_at_font, "FontBackdrop", FONT_HEADING, BLACK, 19, id="FontWindow-标题"),
    pytest.param(start_at_about, "AboutBackdrop", ABOUT_HEADING, BLACK, 12, id="AboutWindow-标题"),
    pytest.param(start_at_about, "AboutBackdrop", "Quenmarro官网：http://www.quenmarro.example/", BLUE, 12,
                 id="AboutWindow-网站"),
    pytest.param(start_at_about, "AboutBackdrop", "翻译及润色人员:Quill|Sorrel|木鱼|Vetch|Brisk|Lumo|Ashby", AZURE, 14,
                 id="AboutWindow-翻译1"),
    pytest.param(start_at_about, "AboutBackdrop", "运行环境:Windows XP\\Vista\\7\\8", RED, 14, id="AboutWindow-翻译5"),
]
# A white shadow shows only over a backdrop darker than white: the labels that lie over one.
SHADOWED = [p for p in LABELS if p.values[2] in (
    "本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", "请将本程序放置在圣安地列斯游戏目录下！", FONT_HEADING,
    "翻译及润色人员:Quill|Sorrel|木鱼|Vetch|Brisk|Lumo|Ashby", "运行环境:Windows XP\\Vista\\7\\8")]
assert len(SHADOWED) == 5


@pytest.mark.activation
@pytest.mark.parametrize("opener,backdrop,caption,colour,px", LABELS)
def test_label_text_has_its_colour_size_and_is_centred_in_its_box(game, run, tmp_path, opener, backdrop, caption,
                                                                  colour, px):
    inst = run(game)
    label, _, _, ink = label_ink(inst, opener(inst), caption, colour, backdrop, tmp_path)
    assert len(ink) > 150
    # One line of about the font's pixel height, centred in the box.
    rows = sorted({y for _, y in ink})
    assert px - 4 <= rows[-1] - rows[0] + 1 <= px + 2
    middle = (rows[0] + rows[-1]) / 2
    assert abs(middle - (label["y"] + label["h"] / 2)) <= 2.5


@pytest.mark.activation
@pytest.mark.parametrize("opener,backdrop,caption,colour,px", SHADOWED)
def test_label_is_drawn_with_a_white_shadow_one_pixel_right_and_down(game, run, tmp_path, opener, backdrop, caption,
                                                                     colour, px):
    inst = run(game)
    label, shot, under, ink = label_ink(inst, opener(inst), caption, colour, backdrop, tmp_path)
    white = (255, 255, 255)

    def judgeable(p):
        """Where the backdrop is neither near white nor near the text's colour, so that the
        shadow and the text would both stand out from it."""
        return sum(255 - c for c in under(*p)) >= 75 and not close(under(*p), colour, 80)

    # Where the coloured text does not cover its own shadow, the shadow shows white.
    uncovered = [(x + 1, y + 1) for x, y in ink if (x + 1, y + 1) not in ink and judgeable((x + 1, y + 1))]
    assert len(uncovered) > 60
    shadowed = [p for p in uncovered if whitish(shot(*p), colour)]
    assert len(shadowed) >= 0.8 * len(uncovered)
    # Up and left of the text there is no white: the shadow lies only right and down.
    above_left = [(x - 1, y - 1) for x, y in ink if (x - 1, y - 1) not in ink and judgeable((x - 1, y - 1))]
    assert len(above_left) > 60
    assert sum(close(shot(*p), white, 30) for p in above_left) < 0.3 * len(above_left)


HEADINGS = [
    # opener, backdrop, heading, colour
    pytest.param(start_at_licence, "LicenceBackdrop", LICENCE_HEADING, RED, id="LicenceWindow"),
    pytest.param(start_at_font, "FontBackdrop", FONT_HEADING, BLACK, id="FontWindow"),
    pytest.param(start_at_about, "AboutBackdrop", ABOUT_HEADING, BLACK, id="AboutWindow"),
]


@pytest.mark.activation
@pytest.mark.parametrize("opener,backdrop,caption,colour", HEADINGS)
def test_heading_above_the_client_area_shows_its_whole_line(game, run, tmp_path, opener, backdrop, caption, colour):
    inst = run(game)
    label, _, _, ink = label_ink(inst, opener(inst), caption, colour, backdrop, tmp_path)
    assert (label["y"], label["h"]) == (-16, 56)
    rows = sorted({y for _, y in ink})
    # The line lies inside the client area: nothing of it in the top two rows, so nothing of it
    # is cut off above; its middle about 12 pixels below the top.
    assert rows[0] >= 2, rows[:5]
    assert abs((rows[0] + rows[-1]) / 2 - 12) <= 2.5
    # Left-aligned: the text begins at the label's left edge.
    columns = sorted({x for x, _ in ink})
    assert label["x"] <= columns[0] <= label["x"] + 4


# The executable's icon resource ----------------------------------------------------------------

def resources(exe: bytes):
    """{type: {name: data}} from a PE32 file's resource directory (names as str, ids as int)."""
    pe, = struct.unpack_from("<I", exe, 0x3C)
    sections, optional = struct.unpack_from("<H", exe, pe + 6)[0], struct.unpack_from("<H", exe, pe + 20)[0]
    rva_res, _ = struct.unpack_from("<II", exe, pe + 24 + 96 + 2 * 8)
    table = pe + 24 + optional
    spans = [struct.unpack_from("<IIII", exe, table + 40 * i + 8) for i in range(sections)]

    def at(rva):
        for vsize, va, rawsize, raw in spans:
            if va <= rva < va + max(vsize, rawsize):
                return raw + rva - va
        raise ValueError(hex(rva))
    base = at(rva_res)

    def name_of(entry):
        if entry & 0x80000000:
            off = base + (entry & 0x7FFFFFFF)
            n, = struct.unpack_from("<H", exe, off)
            return exe[off + 2:off + 2 + 2 * n].decode("utf-16-le")
        return entry

    def directory(off):
        named, ids = struct.unpack_from("<HH", exe, base + off + 12)
        for i in range(named + ids):
            entry, target = struct.unpack_from("<II", exe, base + off + 16 + 8 * i)
            yield name_of(entry), target

    out = {}
    for rtype, t in directory(0):
        for name, n in directory(t & 0x7FFFFFFF):
            for _, leaf in directory(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", exe, base + leaf)
                out.setdefault(rtype, {})[name] = exe[at(rva):at(rva) + size]
    return out


def test_executable_icon_holds_the_eight_images():
    res = resources(EXE.read_bytes())
    group = res[14]["DEFAULT_ICON"]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    assert (kind, count) == (1, 8)
    found = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        image = res[3][ident]
        assert len(image) == size
        is_png = image[:8] == b"\x89PNG\r\n\x1a\n"
        found.append((w or 256, h or 256, bits, is_png))
        if not is_png:
            assert struct.unpack_from("<IiiHH", image, 0) == (40, w, 2 * h, 1, bits)
    assert found == [(16, 16, 4, False), (32, 32, 8, False), (16, 16, 8, False), (256, 256, 32, True),
                     (48, 48, 32, False), (32, 32, 32, False), (24, 24, 32, False), (16, 16, 32, False)]
