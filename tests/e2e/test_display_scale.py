"""Every window at the display scales players use most (150 % and 200 %: LogPixels 144 and 192):
through the real executable, the outer size and centring and every control's rectangle, scaled
by DPI / 96 from the same window at 96 DPI, and a screenshot of each; the fonts (whose handles
only the process that made them can read) through the installer's own code in window_tests at
the same scale: each font height scaled, and no label text cut that is whole at 96 DPI.

The scale is the prefix's LogPixels, set for the test alone and put back in any case; the
installer and a uidriver of its own are started after it is set (both read it at start-up). The
test screen (scripts/wine-env.sh) is large enough for a window at 200 %."""
import subprocess

import pytest

from harness.driver import Driver
from harness.game import GameFolder
from harness.installer import Installer
from harness.paths import BUILD, DRIVER
from harness.windows import start_at_about, start_at_font, start_at_licence, start_at_main

DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
SHOTS = BUILD / "screenshots" / "scale"
WINDOW_TESTS = DRIVER.parents[1] / "wine" / "window_tests.exe"

WINDOWS = [
    pytest.param(start_at_main, "MainWindow", id="MainWindow"),
    pytest.param(start_at_licence, "LicenceWindow", id="LicenceWindow"),
    pytest.param(start_at_font, "FontWindow", id="FontWindow"),
    pytest.param(start_at_about, "AboutWindow", id="AboutWindow"),
]


def scale(value: int, dpi: int) -> int:
    """value × dpi / 96, rounded half away from zero, as the installer scales its layout."""
    scaled = value * dpi
    return (scaled + 48) // 96 if scaled >= 0 else -((-scaled + 48) // 96)


def log_pixels():
    out = subprocess.run(["wine", "reg", "query", DESKTOP_KEY, "/v", "LogPixels"], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        parts = line.split()
        if parts[:2] == ["LogPixels", "REG_DWORD"]:
            return int(parts[2], 16)
    return None


def set_log_pixels(value):
    if value is None:
        command = ["wine", "reg", "delete", DESKTOP_KEY, "/v", "LogPixels", "/f"]
    else:
        command = ["wine", "reg", "add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value), "/f"]
    subprocess.run(command, check=True, capture_output=True)


def look(inst, window):
    """What the driver sees of a window: outer and client size, origin, and each control's box."""
    info = inst.info(window)
    controls = [{"class": c["class"], "text": c["text"], "box": (c["x"], c["y"], c["w"], c["h"])}
                for c in inst.children(window)]
    left, top, right, bottom = info["rect"]
    return {"outer": (right - left, bottom - top), "left_top": (left, top), "client": tuple(info["client"]),
            "controls": controls}


_reference = {}


def reference(driver, opener, tmp_path):
    """The window at the prefix's own scale, 96 DPI, once per window."""
    name = opener.__name__
    if name not in _reference:
        inst = Installer(driver, GameFolder(tmp_path / "at96"))
        try:
            _reference[name] = look(inst, opener(inst))
        finally:
            inst.kill()
    return _reference[name]


@pytest.mark.parametrize("opener, name", WINDOWS)
@pytest.mark.parametrize("dpi", [144, 192])
def test_each_window_is_laid_out_for_the_display_scale(driver, tmp_path, opener, name, dpi):
    base = reference(driver, opener, tmp_path)
    assert base["client"][0] > 0
    before = log_pixels()
    scaled_driver = None
    inst = None
    try:
        set_log_pixels(dpi)
        scaled_driver = Driver()
        inst = Installer(scaled_driver, GameFolder(tmp_path / "scaled"))
        window = opener(inst)
        now = look(inst, window)
        screen = scaled_driver("screen")
        SHOTS.mkdir(parents=True, exist_ok=True)
        shot = SHOTS / f"{opener.__name__[5:]}-{dpi}.bmp"
        scaled_driver("capture", window["hwnd"], "Z:" + str(shot).replace("/", "\\"))
        if inst.running():
            inst.kill()
        fonts = subprocess.run(["wine", str(WINDOW_TESTS), f"--gtest_filter=Windows/WindowLook.FontsAndCaptionsAtTheProcessDpi/{name}"],
                               capture_output=True, text=True, timeout=120)
    finally:
        if inst is not None and scaled_driver.alive() and inst.running():
            inst.kill()
        if scaled_driver is not None:
            scaled_driver.close()
        set_log_pixels(before)
    assert f"display scale: {dpi} DPI" in fonts.stdout, fonts.stdout
    assert fonts.returncode == 0 and "[  PASSED  ] 1 test." in fonts.stdout, fonts.stdout

    # The client area is the one at 96 DPI, scaled; the frame around it is the system's at this
    # scale.
    assert now["client"] == (scale(base["client"][0], dpi), scale(base["client"][1], dpi))
    assert now["outer"][0] > now["client"][0] and now["outer"][1] > now["client"][1]
    screen_w, screen_h = screen
    assert now["left_top"] == ((screen_w - now["outer"][0]) // 2, (screen_h - now["outer"][1]) // 2)

    assert [c["class"] for c in now["controls"]] == [c["class"] for c in base["controls"]]
    assert [c["text"] for c in now["controls"]] == [c["text"] for c in base["controls"]]
    for c, b in zip(now["controls"], base["controls"]):
        x, y, w, h = b["box"]
        assert c["box"] == (scale(x, dpi), scale(y, dpi), scale(w, dpi), scale(h, dpi)), c["text"]
    assert shot.stat().st_size > now["client"][0] * now["client"][1] * 3
