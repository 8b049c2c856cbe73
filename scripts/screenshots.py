"""Opens each window of the installer in turn and one notice, and captures them to PNG.

Usage: screenshots.py <out dir>; run by scripts/screenshots.sh, which provides the X server and
the Wine virtual desktop."""
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness.driver import Driver, wait_until  # noqa: E402
from harness.game import GameFolder  # noqa: E402
from harness.installer import ABOUT_TITLE, FONT_TITLE, LICENCE_TITLE, MAIN_TITLE, Installer  # noqa: E402


def shoot(out: Path, name: str, driver, window, active=None):
    """Captures the screen around `window` once `active` (the window itself by default) is the
    active window, so that its title bar shows as a user sees it."""
    active = active or window
    driver("activate", active["hwnd"])
    wait_until(lambda: driver("focus", active["hwnd"])["active"] == active["hwnd"], timeout=3)
    time.sleep(0.8)  # let the windows finish painting
    left, top, right, bottom = window["rect"]
    margin = 8
    path = out / f"{name}.png"
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{right - left + 2 * margin}x{bottom - top + 2 * margin}+{max(0, left - margin)}+{max(0, top - margin)}",
                    "+repage", str(path)], check=True)
    print(f"screenshots: {path}")


def main():
    out = Path(sys.argv[1]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    driver = Driver()
    with tempfile.TemporaryDirectory() as tmp:
        game = GameFolder(Path(tmp) / "game")
        inst = Installer(driver, game)
        licence = inst.window(LICENCE_TITLE)
        shoot(out, "LicenceWindow", driver, licence)
        inst.press("同意", licence)
        inst.main = inst.window(MAIN_TITLE)
        shoot(out, "MainWindow", driver, inst.main)
        inst.press("安装汉化")  # no game here: the notice that the game is missing, over MainWindow
        notice = inst.notice()
        shoot(out, "Notice", driver, inst.main, active=notice)
        inst.dismiss(notice)
        game.write("gta_cn.exe", b"MZ")
        inst.press("更换中文字体")
        font = inst.window(FONT_TITLE)
        shoot(out, "FontWindow", driver, font)
        driver("close", font["hwnd"])
        wait_until(lambda: inst.info(inst.main)["enabled"])
        inst.press("关于")
        about = inst.window(ABOUT_TITLE)
        shoot(out, "AboutWindow", driver, about)
        driver("close", about["hwnd"])
        inst.kill()
    driver.close()


if __name__ == "__main__":
    main()
