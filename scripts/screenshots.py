"""Opens each window of the installer in turn and its notices, as a player meets them, and captures
them to PNG.

Usage: screenshots.py <out dir>; run by scripts/screenshots.sh, which provides the X server and
the Wine virtual desktop. The pictures, in the order a player sees them:
  LicenceWindow, MainWindow           the start, in a folder without the game
  NoticeNoGame                        "安装汉化" there: the notice that the game is missing
  NoticeVersion, NoticeInstalled      "安装汉化" beside the 1.0 game: its version, then done
  FontWindow, NoticeFontChanged       "更换中文字体" and a font button
  AboutWindow                         "关于"
Each is written once the screen has settled (two captures in a row the same), as a PNG without
time stamps, so that the same program on the same machine gives the same files."""
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness.driver import Driver, wait_until  # noqa: E402
from harness.game import GameFolder  # noqa: E402
from harness.installer import ABOUT_TITLE, FONT_TITLE, LICENCE_TITLE, MAIN_TITLE, Installer  # noqa: E402
from harness.operations import INSTALL_DONE, V10  # noqa: E402

MARGIN = 8
# PNG as the same bytes for the same picture: no time stamps, no profiles or comments.
PNG_OPTIONS = ["-strip", "-define", "png:exclude-chunks=date,time"]


def capture(path: Path, window):
    left, top, right, bottom = window["rect"]
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{right - left + 2 * MARGIN}x{bottom - top + 2 * MARGIN}+{max(0, left - MARGIN)}+{max(0, top - MARGIN)}",
                    "+repage", *PNG_OPTIONS, str(path)], check=True)
    return path.read_bytes()


def shoot(out: Path, name: str, driver, window, active=None):
    """Captures the screen around `window` once `active` (the window itself by default) is the
    active window, so that its title bar shows as a user sees it, and once what the screen shows
    has settled: Wine puts a painted window on the screen a moment after the paint."""
    active = active or window
    driver("activate", active["hwnd"])
    assert wait_until(lambda: driver("focus", active["hwnd"])["active"] == active["hwnd"]), f"{name} not active"
    path = out / f"{name}.png"
    shots = [capture(path, window)]

    def settled():
        shots.append(capture(path, window))
        return shots[-1] == shots[-2]
    assert wait_until(settled, step=0.2), f"{name}: the screen did not settle"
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
        shoot(out, "NoticeNoGame", driver, inst.main, active=notice)
        inst.dismiss(notice)

        game.game_exe()  # the 1.0 game's program, by its size
        inst.press("安装汉化")
        notice = inst.notice()
        assert notice["title"] == V10[0], notice
        shoot(out, "NoticeVersion", driver, inst.main, active=notice)
        inst.dismiss(notice)
        notice = inst.notice()
        assert notice["title"] == INSTALL_DONE[0], notice
        shoot(out, "NoticeInstalled", driver, inst.main, active=notice)
        inst.dismiss(notice)

        inst.press("更换中文字体")
        font = inst.window(FONT_TITLE)
        shoot(out, "FontWindow", driver, font)
        inst.press("浪漫雅圆(高清)", font)
        notice = inst.notice()
        shoot(out, "NoticeFontChanged", driver, font, active=notice)
        inst.dismiss(notice)
        driver("close", font["hwnd"])
        assert wait_until(lambda: inst.info(inst.main)["enabled"]), "MainWindow stayed disabled"

        inst.press("关于")
        about = inst.window(ABOUT_TITLE)
        shoot(out, "AboutWindow", driver, about)
        driver("close", about["hwnd"])
        inst.kill()
    driver.close()


if __name__ == "__main__":
    main()
