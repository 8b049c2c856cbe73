"""The benchmark behind `make bench`: each figure of the installer beside its yardstick, measured
in turns in the same run (the machine is shared and noisy: the ratios hold, absolute times do not).

Timings of programs under Wine are taken inside uidriver (QueryPerformanceCounter), the same way
for the installer and for its yardstick: from a press to the next message box, or from the
process start to its first window. Native commands and the build tools are timed here, as whole
processes. Run it through scripts/bench.sh, which provides the X server and the Wine prefix.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import (BLOCKS, BUILD, FONT_TITLE, LICENCE_TITLE, Driver, DriverError, GameFolder,  # noqa: E402
                     Installer, urls, wait_until, winpath)

ROUNDS = int(os.environ.get("VQ_BENCH_ROUNDS", "31"))
BUILD_ROUNDS = int(os.environ.get("VQ_BENCH_BUILD_ROUNDS", "3"))
WORK = BUILD / "bench-run"          # on the same disk as the build, never a memory file system
REF_WRITER = BUILD / "win" / "bench" / "ref_writer.exe"
REF_WINDOW = BUILD / "win" / "bench" / "ref_window.exe"
HOST_TOOLS = BUILD / "host" / "tools"
LOADER = BUILD / "win" / "loader" / "gta_cn.exe"
ART = BUILD / "win" / "art"

# A user reads a notice before pressing OK; both programs get that long to settle.
SETTLE = 0.5

VERSION_TITLE = "主程序检测"
INSTALL_DONE_TITLE = "安装提示"

# What an install writes: target in the game folder -> block.
INSTALL_FILES = {
    "gta_cn.exe": "LoaderExe",
    "text/american.gxt": "PatchAmericanGxt",
    "text/spanish.gxt": "PatchSpanishGxt",
    "models/fonts.txd": "FontsTxdDefault",
}
# An installed patch with the game's own spanish.gxt kept, as the font change and the uninstall
# find it: target -> block (None: the game's own file, which no block holds).
INSTALLED = dict(INSTALL_FILES, **{"text/spanish.gxt.orig": None})
OWN_SPANISH = b"GXT of the game's own Spanish text"
# The font change writes one 16 MiB variant through FontWindow's button ...
FONT_BUTTON = "浪漫雅圆(高清)"
FONT_BLOCK = "FontsTxdLangmanYayuan"
FONT_DONE_TITLE = "字体更换"
# ... and the uninstall gives back the game's own files.
UNINSTALL_DONE_TITLE = "卸载提示"
UNINSTALLED = {
    "text/american.gxt": "StockAmericanGxt",
    "models/fonts.txd": "StockFontsTxd",
}
# The pictures the installer shows in an install run (LicenceWindow first, then MainWindow), as the
# bitmap files it draws from in place.
SHOWN_PICTURES = ["LicenceBackdrop.bmp", "MainBackdrop.bmp"]


class Bench:
    def __init__(self):
        self.driver = Driver()
        self.serial = 0
        self.samples = {}

    def add(self, key, value):
        self.samples.setdefault(key, []).append(value)

    def median(self, key):
        return statistics.median(self.samples[key]) if self.samples.get(key) else None

    def folder(self, game_exe=True) -> GameFolder:
        self.serial += 1
        path = WORK / f"g{self.serial}"
        shutil.rmtree(path, ignore_errors=True)
        folder = GameFolder(path)
        if game_exe:
            folder.game_exe()
        return folder

    # 1. Install
    def install_installer(self):
        game = self.folder()
        inst = Installer(self.driver, game)
        try:
            inst.ready()
            inst.press("安装汉化")
            version = inst.notice()
            assert version["title"] == VERSION_TITLE, version
            opened = len(urls())
            time.sleep(SETTLE)
            timed = self.driver("timed", "dismiss", version["hwnd"], inst.pid, 60000)
            assert timed["title"] == INSTALL_DONE_TITLE, timed
            self.add("install_mem_done", self.driver("memory", inst.pid))
            inst.dismiss(inst.notice())
            # The website is opened after the notice; wait for it so it lands in no other figure.
            wait_until(lambda: len(urls()) > opened, timeout=15)
            self.add("install_mem", self.driver("memory", inst.pid))
            self.check_installed(game)
            self.add("install", timed["ms"])
        finally:
            inst.kill()
            shutil.rmtree(game.path, ignore_errors=True)

    def install_reference(self):
        game = self.folder()
        pid = self.driver("launch", winpath(REF_WRITER), winpath(game.path))
        try:
            ready = self.driver("notice", pid, 20000)
            time.sleep(SETTLE)
            timed = self.driver("timed", "dismiss", ready["hwnd"], pid, 60000)
            self.driver("dismiss", timed["hwnd"])
            assert int(self.driver("wait-exit", pid, 10000)) == 0, "the reference writer failed"
            self.check_installed(game)
            self.add("install_ref", timed["ms"])
        finally:
            self.driver("kill", pid)
            shutil.rmtree(game.path, ignore_errors=True)

    def install_native(self, staging: Path):
        target = WORK / f"n{self.serial}"
        self.serial += 1
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir(parents=True)
        files = [str(target / rel) for rel in INSTALL_FILES]
        start = time.perf_counter()
        subprocess.run(["cp", "-r", f"{staging}/.", str(target)], check=True)
        subprocess.run(["sync", *files], check=True)
        ms = (time.perf_counter() - start) * 1000
        for rel, name in INSTALL_FILES.items():
            assert (target / rel).stat().st_size == (BLOCKS / f"{name}.bin").stat().st_size
        shutil.rmtree(target, ignore_errors=True)
        self.add("install_native", ms)

    @staticmethod
    def check_installed(game: GameFolder):
        for rel, name in INSTALL_FILES.items():
            assert (game / rel).read_bytes() == (BLOCKS / f"{name}.bin").read_bytes(), rel

    # 2. Font change and 3. uninstall, one after the other in the same program, as a user would
    def seed_installed(self) -> GameFolder:
        game = self.folder()
        for rel, name in INSTALLED.items():
            game.write(rel, OWN_SPANISH if name is None else (BLOCKS / f"{name}.bin").read_bytes())
        return game

    def change_installer(self):
        game = self.seed_installed()
        inst = Installer(self.driver, game)
        try:
            inst.ready()
            inst.press("更换中文字体")
            window = inst.window(FONT_TITLE)
            button = inst.child(window, FONT_BUTTON)
            time.sleep(SETTLE)
            font = self.driver("timed", "click", button["hwnd"], inst.pid, 60000)
            assert font["title"] == FONT_DONE_TITLE, font
            inst.dismiss(font)
            self.check_font(game)
            inst.press("返回", window)
            assert wait_until(lambda: inst.info(inst.main)["enabled"], timeout=10), "MainWindow stayed disabled"
            time.sleep(SETTLE)
            gone = self.driver("timed", "click", inst.child(inst.main, "卸载汉化")["hwnd"], inst.pid, 60000)
            assert gone["title"] == UNINSTALL_DONE_TITLE, gone
            inst.dismiss(gone)
            self.check_uninstalled(game)
            self.add("font", font["ms"])
            self.add("uninstall", gone["ms"])
        finally:
            inst.kill()
            shutil.rmtree(game.path, ignore_errors=True)

    def change_reference(self):
        game = self.seed_installed()
        pid = self.driver("launch", winpath(REF_WRITER), winpath(game.path), "change")
        try:
            window = self.driver("find", pid, "ref_writer window", 20000)
            buttons = {c["text"]: c["hwnd"] for c in self.driver("children", window["hwnd"])}
            time.sleep(SETTLE)
            font = self.driver("timed", "click", buttons["font"], pid, 60000)
            assert font["title"] == "ref_writer", font
            self.driver("dismiss", font["hwnd"])
            self.check_font(game)
            time.sleep(SETTLE)
            gone = self.driver("timed", "click", buttons["uninstall"], pid, 60000)
            self.driver("dismiss", gone["hwnd"])
            self.check_uninstalled(game)
            self.add("font_ref", font["ms"])
            self.add("uninstall_ref", gone["ms"])
        finally:
            self.driver("kill", pid)
            shutil.rmtree(game.path, ignore_errors=True)

    def change_native(self):
        """cp of the variant over fonts.txd and sync of it; then the uninstall's copies, move and removal."""
        target = WORK / f"n{self.serial}"
        self.serial += 1
        shutil.rmtree(target, ignore_errors=True)
        for rel, name in INSTALLED.items():
            (target / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(BLOCKS / f"{name}.bin", target / rel) if name else (target / rel).write_bytes(OWN_SPANISH)
        subprocess.run(["sync", "-f", str(target)], check=True)
        fonts = target / "models/fonts.txd"
        start = time.perf_counter()
        subprocess.run(["cp", str(BLOCKS / f"{FONT_BLOCK}.bin"), str(fonts)], check=True)
        subprocess.run(["sync", str(fonts)], check=True)
        self.add("font_native", (time.perf_counter() - start) * 1000)
        start = time.perf_counter()
        for rel, name in UNINSTALLED.items():
            subprocess.run(["cp", str(BLOCKS / f"{name}.bin"), str(target / rel)], check=True)
        subprocess.run(["mv", str(target / "text/spanish.gxt.orig"), str(target / "text/spanish.gxt")], check=True)
        subprocess.run(["rm", str(target / "gta_cn.exe")], check=True)
        subprocess.run(["sync", *(str(target / rel) for rel in UNINSTALLED), str(target / "text/spanish.gxt"),
                        str(target / "text"), str(target)], check=True)
        self.add("uninstall_native", (time.perf_counter() - start) * 1000)
        shutil.rmtree(target, ignore_errors=True)

    @staticmethod
    def check_font(game: GameFolder):
        assert (game / "models/fonts.txd").read_bytes() == (BLOCKS / f"{FONT_BLOCK}.bin").read_bytes()

    @staticmethod
    def check_uninstalled(game: GameFolder):
        for rel, name in UNINSTALLED.items():
            assert (game / rel).read_bytes() == (BLOCKS / f"{name}.bin").read_bytes(), rel
        assert (game / "text/spanish.gxt").read_bytes() == OWN_SPANISH
        assert not (game / "gta_cn.exe").exists() and not (game / "text/spanish.gxt.orig").exists()

    # 4. Start-up
    def startup_installer(self):
        game = self.folder()
        shown = self.driver("timed-launch", winpath(game.exe), winpath(game.path), LICENCE_TITLE, 60000)
        try:
            self.add("startup_mem", self.driver("memory", shown["pid"]))
            self.add("startup", shown["ms"])
            self.first_window = shown["title"]
        finally:
            self.driver("kill", shown["pid"])
            shutil.rmtree(game.path, ignore_errors=True)

    def startup_reference(self):
        shown = self.driver("timed-launch", winpath(REF_WINDOW), winpath(WORK), "ref_window", 60000)
        try:
            self.add("startup_ref_mem", self.driver("memory", shown["pid"]))
            self.add("startup_ref", shown["ms"])
        finally:
            self.driver("kill", shown["pid"])

    # 5. Build
    def build_generate(self):
        out = WORK / "gen"
        shutil.rmtree(out, ignore_errors=True)
        (out / "art").mkdir(parents=True)
        start = time.perf_counter()
        subprocess.run([str(HOST_TOOLS / "payloadgen"), "--assets", str(ROOT / "assets"), "--loader", str(LOADER),
                        "--out", str(out / "blocks"), "--jobs", "2"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([str(HOST_TOOLS / "artgen"), "--assets", str(ROOT / "assets"), "--out", str(out / "art")],
                       check=True, stdout=subprocess.DEVNULL)
        self.add("build", (time.perf_counter() - start) * 1000)
        shutil.rmtree(out, ignore_errors=True)

    def build_copy(self):
        out = WORK / "copy"
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir(parents=True)
        start = time.perf_counter()
        subprocess.run(["cp", "-r", str(BLOCKS), str(ART), str(out)], check=True)
        self.add("build_ref", (time.perf_counter() - start) * 1000)
        shutil.rmtree(out, ignore_errors=True)

    def run(self):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        staging = WORK / "staging"
        for rel, name in INSTALL_FILES.items():
            (staging / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(BLOCKS / f"{name}.bin", staging / rel)

        # One untimed pass warms Wine, the page cache and the programs' images.
        self.install_installer()
        self.install_reference()
        self.change_installer()
        self.change_reference()
        self.startup_installer()
        self.startup_reference()
        self.samples.clear()

        for i in range(ROUNDS):
            print(f"bench: round {i + 1} of {ROUNDS}", file=sys.stderr, flush=True)
            # Turns alternate, so that neither side always runs first.
            pair = [self.install_installer, self.install_reference]
            for step in (pair if i % 2 == 0 else pair[::-1]):
                step()
            self.install_native(staging)
            pair = [self.change_installer, self.change_reference]
            for step in (pair if i % 2 == 0 else pair[::-1]):
                step()
            self.change_native()
            pair = [self.startup_installer, self.startup_reference]
            for step in (pair if i % 2 == 0 else pair[::-1]):
                step()
        for i in range(BUILD_ROUNDS):
            pair = [self.build_generate, self.build_copy]
            for step in (pair if i % 2 == 0 else pair[::-1]):
                step()
        self.report()
        shutil.rmtree(WORK, ignore_errors=True)

    def report(self):
        mib = 1024 * 1024
        rows = []

        def ms(key):
            m = self.median(key)
            return f"{m:.1f} ms" if m is not None else "-"

        def ratio(a, b, goal=None):
            ma, mb = self.median(a), self.median(b)
            if ma is None or mb is None:
                return "-", ""
            r = ma / mb
            return f"{r:.2f}", ("" if goal is None else ("met" if r <= goal else "missed") + f" (≤ {goal:.2f})")

        r, g = ratio("install", "install_ref", 1.10)
        rows.append(("1. Install", ms("install"), "minimal Wine writer", ms("install_ref"), r, g))
        r, _ = ratio("install", "install_native")
        rows.append(("   Install", ms("install"), "native cp + sync", ms("install_native"), r, "(reported)"))
        r, g = ratio("font", "font_ref", 1.10)
        rows.append(("2. Font change", ms("font"), "minimal Wine writer", ms("font_ref"), r, g))
        r, _ = ratio("font", "font_native")
        rows.append(("   Font change", ms("font"), "native cp + sync", ms("font_native"), r, "(reported)"))
        r, g = ratio("uninstall", "uninstall_ref", 1.10)
        rows.append(("3. Uninstall", ms("uninstall"), "minimal Wine writer", ms("uninstall_ref"), r, g))
        r, _ = ratio("uninstall", "uninstall_native")
        rows.append(("   Uninstall", ms("uninstall"), "native cp, mv, rm + sync", ms("uninstall_native"), r,
                     "(reported)"))
        r, g = ratio("startup", "startup_ref", 1.25)
        rows.append(("4. Start-up", ms("startup"), "minimal window", ms("startup_ref"), r, g))

        peak = statistics.median(m["peak"] for m in self.samples["install_mem"])
        peak_done = statistics.median(m["peak"] for m in self.samples["install_mem_done"])
        start_peak = statistics.median(m["peak"] for m in self.samples["startup_mem"])
        ref_peak = statistics.median(m["peak"] for m in self.samples["startup_ref_mem"])
        written = sum((BLOCKS / f"{n}.bin").stat().st_size for n in INSTALL_FILES.values())
        pictures = sum((ART / p).stat().st_size for p in SHOWN_PICTURES)
        allowed = ref_peak + written + pictures
        rows.append(("   Peak working set (start-up)", f"{start_peak / mib:.1f} MiB", "minimal window",
                     f"{ref_peak / mib:.1f} MiB", f"{start_peak / ref_peak:.2f}", ""))
        rows.append(("   Peak working set (install, at the done notice)", f"{peak_done / mib:.1f} MiB",
                     "window + written + pictures", f"{allowed / mib:.1f} MiB", f"{peak_done / allowed:.2f}",
                     "met (≤ 1.00)" if peak_done <= allowed else "missed (≤ 1.00)"))
        rows.append(("   Peak working set (install, website opened)", f"{peak / mib:.1f} MiB", "window + written + pictures",
                     f"{allowed / mib:.1f} MiB", f"{peak / allowed:.2f}",
                     "met (≤ 1.00)" if peak <= allowed else "missed (≤ 1.00)"))
        r, _ = ratio("build", "build_ref")
        b = self.median("build")
        rows.append(("5. Build payload + artwork", ms("build"), "plain copy", ms("build_ref"), r,
                     ("met" if b < 20000 else "missed") + " (< 20 s)"))

        head = ("Figure", "Installer", "Yardstick", "Yardstick time", "Ratio", "Goal")
        print()
        print(f"Benchmarks, {time.strftime('%Y-%m-%d')}, {ROUNDS} rounds (build: {BUILD_ROUNDS}), medians, "
              f"{os.cpu_count()} cores, first window: {getattr(self, 'first_window', '?')}")
        print()
        print("| " + " | ".join(head) + " |")
        print("|" + "|".join("---" for _ in head) + "|")
        for row in rows:
            print("| " + " | ".join(row) + " |")
        print()
        # The spread of each timed pair: the medians above hide how often either side is slow.
        print("| Figure | Side | fastest | 25 % | median | 75 % | slowest | runs ≤ 1.25 × the yardstick's fastest |")
        print("|---|---|---|---|---|---|---|---|")
        for name, key in (("Install", "install"), ("Font change", "font"), ("Uninstall", "uninstall"),
                          ("Start-up", "startup")):
            if not self.samples.get(key) or not self.samples.get(key + "_ref"):
                continue
            bar = 1.25 * min(self.samples[key + "_ref"])
            for side, k in (("installer", key), ("yardstick", key + "_ref")):
                v = sorted(self.samples[k])
                q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
                print(f"| {name} | {side} | {v[0]:.1f} | {q[0]:.1f} | {q[1]:.1f} | {q[2]:.1f} | {v[-1]:.1f} | "
                      f"{sum(x <= bar for x in v)} of {len(v)} |")
        print()
        print("samples (ms): " + ", ".join(
            f"{k}=[{', '.join(f'{v:.0f}' for v in vs)}]" for k, vs in self.samples.items() if "_mem" not in k))

    def close(self):
        self.driver.close()


def main():
    for needed in (REF_WRITER, REF_WINDOW):
        if not needed.exists():
            sys.exit(f"bench: {needed} is missing; run make build")
    bench = Bench()
    try:
        bench.run()
    finally:
        bench.close()


if __name__ == "__main__":
    main()
