"""The look and the keys of every window: frame, title, size, centring, icons, focus order, Enter
and Esc, and pixel probes of what is on screen. One table row per window; a window that is not
in this build yet is left out of the table."""
import struct

import pytest

from harness import BUILD, EXE, MAIN_TITLE, wait_until, winpath

WS_CAPTION, WS_SYSMENU, WS_CLIPCHILDREN = 0x00C00000, 0x00080000, 0x02000000
WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00040000, 0x00020000, 0x00010000
WS_EX_WINDOWEDGE = 0x100  # the system adds it to every captioned window
VK_TAB, VK_RETURN, VK_ESCAPE = 0x09, 0x0D, 0x1B


def open_main(inst):
    return inst.ready()


WINDOWS = [
    # name, opener, title, outer size, backdrop, focus order (captions)
    pytest.param(open_main, MAIN_TITLE, (570, 344), "MainBackdrop",
                 ["安装汉化", "卸载汉化", "更换中文字体", "关于"], id="MainWindow"),
]


@pytest.mark.parametrize("opener,title,size,backdrop,order", WINDOWS)
def test_frame_title_size_and_centring(game, run, opener, title, size, backdrop, order):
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


@pytest.mark.parametrize("opener,title,size,backdrop,order", WINDOWS)
def test_program_icon_large_and_small(game, run, opener, title, size, backdrop, order):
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


@pytest.mark.parametrize("opener,title,size,backdrop,order", WINDOWS)
def test_tab_and_shift_tab_follow_the_focus_order_and_wrap(game, run, opener, title, size, backdrop, order):
    inst = run(game)
    w = opener(inst)
    hwnd_of = {c["text"]: c["hwnd"] for c in inst.children(w)}
    inst.driver("activate", w["hwnd"])

    def focused():
        return inst.driver("focus", w["hwnd"])["focus"]

    assert wait_until(lambda: focused() == hwnd_of[order[0]])
    for caption in order[1:] + order[:1]:
        inst.driver("key", VK_TAB)
        assert wait_until(lambda: focused() == hwnd_of[caption]), caption
    for caption in list(reversed(order)):
        inst.driver("key", VK_TAB, "shift")
        assert wait_until(lambda: focused() == hwnd_of[caption]), caption


def test_enter_on_a_fresh_main_window_presses_install_and_keeps_the_focus(game, run):
    inst = run(game)
    main = inst.ready()
    install = inst.child(main, "安装汉化")["hwnd"]
    inst.driver("activate", main["hwnd"])
    assert wait_until(lambda: inst.driver("focus", main["hwnd"])["focus"] == install)
    inst.driver("key", VK_RETURN)
    inst.expect_notice("找不到主程序")  # no gta_sa.exe in the folder
    # Back in the window (the test bed's X server hands activation back to nobody by itself),
    # the focus is where Enter found it.
    inst.driver("activate", main["hwnd"])
    assert wait_until(lambda: inst.driver("focus", main["hwnd"])["focus"] == install)


def test_esc_closes_main_window_as_its_close_box_does(game, run):
    inst = run(game)
    main = inst.ready()
    inst.driver("activate", main["hwnd"])
    inst.driver("key", VK_ESCAPE)
    assert inst.exit_code() == 0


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
    path = tmp_path / "client.bmp"
    inst.driver("activate", window["hwnd"])
    wait_until(lambda: inst.driver("focus", window["hwnd"])["active"] == window["hwnd"])
    inst.driver("capture", window["hwnd"], winpath(path))
    return read_bmp(path)


def close(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


@pytest.mark.parametrize("opener,title,size,backdrop,order", WINDOWS)
def test_backdrop_reaches_every_edge_of_the_client_area(game, run, tmp_path, opener, title, size, backdrop, order):
    inst = run(game)
    w = opener(inst)
    cw, ch, shot = capture(inst, w, tmp_path)
    assert [cw, ch] == inst.info(w)["client"]
    pw, ph, picture = read_bmp(BUILD / "win" / "art" / f"{backdrop}.bmp")
    boxes = [(c["x"], c["y"], c["x"] + c["w"], c["y"] + c["h"]) for c in inst.children(w)]

    def free(x, y):
        return not any(l - 2 <= x < r + 2 and t - 2 <= y < b + 2 for l, t, r, b in boxes)

    edges = [(x, y) for x in range(0, cw, 7) for y in (0, ch - 1)] + \
            [(x, y) for y in range(0, ch, 7) for x in (0, cw - 1)]
    probes = [(x, y) for x, y in edges if free(x, y)]
    assert len(probes) > 100
    # The picture stretched over the client area: each edge pixel resembles the picture's pixel
    # at the same relative place (smoothing blurs it a little, hence the tolerance).
    misses = [(x, y) for x, y in probes
              if not close(shot(x, y), picture(min(pw - 1, x * pw // cw), min(ph - 1, y * ph // ch)), 48)]
    assert len(misses) <= len(probes) // 20, misses[:10]


LABELS = [
    # opener, label caption, colour of its text, font height in pixels
    pytest.param(open_main, "本汉化程序不支持SAMP/MTA，仅使用在单机版的1.0圣安地列斯里", (255, 0, 0), 14,
                 id="MainWindow-不支持"),
]


@pytest.mark.parametrize("opener,caption,colour,px", LABELS)
def test_label_is_drawn_with_a_white_shadow_one_pixel_right_and_down(game, run, tmp_path, opener, caption, colour, px):
    inst = run(game)
    w = opener(inst)
    label = inst.child(w, caption)
    _, _, shot = capture(inst, w, tmp_path)
    box = range(label["x"], label["x"] + label["w"] - 1), range(max(0, label["y"]), label["y"] + label["h"] - 1)
    ink = {(x, y) for x in box[0] for y in box[1] if close(shot(x, y), colour, 40)}
    assert len(ink) > 200
    white = (255, 255, 255)
    # Where the coloured text does not cover its own shadow, the shadow shows white.
    uncovered = [(x + 1, y + 1) for x, y in ink if (x + 1, y + 1) not in ink]
    assert len(uncovered) > 100
    # White, or white blended with the text's own smoothed edge.
    shadowed = [p for p in uncovered if min(shot(*p)[1:]) > 150 and shot(*p)[0] > 200]
    assert len(shadowed) >= 0.8 * len(uncovered)
    # Up and left of the text there is no white: the shadow lies only right and down.
    above_left = [(x - 1, y - 1) for x, y in ink if (x - 1, y - 1) not in ink]
    assert sum(close(shot(*p), white, 30) for p in above_left) < 0.3 * len(above_left)
    # Font size and vertical centring, from the ink: one line of about the font's pixel height,
    # centred in the box.
    rows = sorted({y for _, y in ink})
    assert px - 4 <= rows[-1] - rows[0] + 1 <= px + 2
    middle = (rows[0] + rows[-1]) / 2
    assert abs(middle - (label["y"] + label["h"] / 2)) <= 2.5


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
