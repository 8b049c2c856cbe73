"""Opens each window of the installer in turn and one notice, and captures the screen to PNG.

Usage: screenshots.py <out dir>; run by scripts/screenshots.sh, which provides the X server and
the Wine virtual desktop. Windows that this build does not have yet are skipped."""
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import LICENCE_TITLE, MAIN_TITLE, Driver, DriverError, GameFolder, Installer  # noqa: E402

FONT_TITLE = "Velquarin字体更换 - Quenmarro"
ABOUT_TITLE = "关于Velquarin - Quenmarro"


def shoot(out: Path, name: str, window=None):
    time.sleep(0.8)  # let the window finish painting
    path = out / f"{name}.png"
    args = ["import", "-window", "root"]
    if window is not None:
        left, top, right, bottom = window["rect"]
        margin = 8
        args += ["-crop", f"{right - left + 2 * margin}x{bottom - top + 2 * margin}+{max(0, left - margin)}+{max(0, top - margin)}", "+repage"]
    subprocess.run(args + [str(path)], check=True)
    print(f"screenshots: {path}")


def find(inst, title, timeout=3):
    try:
        return inst.window(title, timeout)
    except DriverError:
        return None


def main():
    out = Path(sys.argv[1]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    driver = Driver()
    with tempfile.TemporaryDirectory() as tmp:
        game = GameFolder(Path(tmp) / "game")
        inst = Installer(driver, game)
        licence = find(inst, LICENCE_TITLE)
        if licence:
            shoot(out, "LicenceWindow", licence)
            inst.press("同意", licence)
        main_window = inst.window(MAIN_TITLE)
        inst.main = main_window
        driver("activate", main_window["hwnd"])
        shoot(out, "MainWindow", main_window)
        inst.press("安装汉化")  # no game here: the notice that the game is missing
        notice = inst.notice()
        shoot(out, "Notice")
        inst.dismiss(notice)
        game.write("gta_cn.exe", b"MZ")
        inst.press("更换中文字体")
        font = find(inst, FONT_TITLE)
        if font:
            shoot(out, "FontWindow", font)
            driver("close", font["hwnd"])
        else:
            try:
                inst.dismiss(inst.notice(2))
            except DriverError:
                pass
        inst.press("关于")
        about = find(inst, ABOUT_TITLE)
        if about:
            shoot(out, "AboutWindow", about)
            driver("close", about["hwnd"])
        inst.kill()
    driver.close()


if __name__ == "__main__":
    main()
