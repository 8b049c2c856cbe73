"""DLLs and programs planted beside the installer, as in a downloads folder: copies of a stand-in
(tests/planted) that leaves a mark file "<its path>.loaded" whenever it runs, under the names of
DLLs that Windows programs commonly load from their own folder and of the programs that the
install starts. The installer is used in full among them; none of them may run."""
import shutil
import subprocess

from harness.driver import urls, wait_until
from harness.game import GameFolder
from harness.installer import ABOUT_TITLE, FONT_TITLE
from harness.operations import assert_installed, install
from harness.paths import BUILD

PLANTED = BUILD / "win" / "tests" / "planted"

# DLLs that Wine loads for the installer (WINEDEBUG=+loaddll: version, uxtheme, imm32, shcore,
# wshom.ocx, scrrun, mpr, urlmon, wininet, ws2_32 ...), the usual planting targets, and the
# runtime DLLs a MinGW program would look for.
PLANTED_DLLS = [
    "version.dll", "uxtheme.dll", "dwmapi.dll", "cryptbase.dll", "winmm.dll", "imm32.dll",
    "shcore.dll", "mpr.dll", "wshom.ocx", "scrrun.dll", "urlmon.dll", "wininet.dll", "ws2_32.dll",
    "iertutil.dll", "propsys.dll", "profapi.dll", "userenv.dll", "cryptsp.dll", "sspicli.dll",
    "secur32.dll", "winhttp.dll", "netapi32.dll", "wtsapi32.dll", "ntmarta.dll", "msimg32.dll",
    "comctl32.dll", "oleacc.dll", "usp10.dll", "msctf.dll", "textshaping.dll", "dbghelp.dll",
    "apphelp.dll", "setupapi.dll", "rsaenh.dll", "url.dll", "ieframe.dll", "shdocvw.dll",
    "libgcc_s_dw2-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll",
]
# Programs that the install's website opening starts by their bare names.
PLANTED_PROGRAMS = ["rundll32.exe", "winebrowser.exe", "explorer.exe", "cmd.exe", "wscript.exe"]


def plant(folder):
    for name in PLANTED_DLLS:
        shutil.copyfile(PLANTED / "planted.dll", folder / name)
    for name in PLANTED_PROGRAMS:
        shutil.copyfile(PLANTED / "planted.exe", folder / name)


def marks(root):
    return sorted(p.name for p in root.rglob("*.loaded"))


def test_a_careless_program_does_load_the_planted_dlls(tmp_path, driver):
    """Without this, a test that finds no mark would prove nothing: a program that loads DLLs by
    their bare names with the default search order (tests/planted/naive.c) picks the planted
    ones up, wherever Wine has not loaded its own copy already; a planted program leaves its
    mark too.

    The prefix's Wine session is running before (uidriver, `driver`): were it started by the
    programs below, its services would keep the planted folder as their current directory, and
    the desktop shell they start later for another test would run the planted rundll32.exe from
    there instead of opening the website."""
    plant(tmp_path)
    shutil.copyfile(PLANTED / "naive.exe", tmp_path / "naive.exe")
    subprocess.run(["wine", "naive.exe", *PLANTED_DLLS], cwd=tmp_path, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wine", "rundll32.exe"], cwd=tmp_path, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    loaded = marks(tmp_path)
    assert {"dwmapi.dll.loaded", "cryptbase.dll.loaded", "shcore.dll.loaded", "wshom.ocx.loaded",
            "rundll32.exe.loaded"} <= set(loaded), loaded
    print(f"a careless program loads {len(loaded) - 1} of the {len(PLANTED_DLLS)} planted DLLs")


def test_nothing_planted_beside_the_installer_runs(tmp_path, run, url_log):
    game = GameFolder(tmp_path / "Downloads")
    plant(game.path)
    game.game_exe()
    inst = run(game)
    inst.ready()
    install(inst)
    assert_installed(game)
    assert wait_until(lambda: urls() != [])
    # Every other button of the main window, each waiting for the window or notice it opens and
    # for MainWindow to take input again once that is closed.
    for caption, title in (("关于", ABOUT_TITLE), ("更换中文字体", FONT_TITLE)):
        inst.press(caption)
        inst.driver("close", inst.window(title)["hwnd"])
        assert wait_until(lambda: inst.info(inst.main)["enabled"], timeout=30), f"MainWindow stayed disabled after {caption}"
    inst.press("卸载汉化")
    inst.expect_notice("卸载提示")
    inst.driver("close", inst.main["hwnd"])
    assert inst.exit_code() == 0
    assert marks(tmp_path) == []
    print(f"planted and not loaded: {len(PLANTED_DLLS)} DLLs, {len(PLANTED_PROGRAMS)} programs")
