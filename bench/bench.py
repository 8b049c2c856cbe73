"""The benchmark behind `make bench`: each figure of the installer beside its yardsticks and beside
the peer, measured in turns in the same run (the machine is shared and noisy: the ratios hold,
absolute times do not).

The yardsticks are the least programs of our own that do the same job (bench/ref_writer.cpp with
"checked", bench/ref_window.cpp with OLE), and, reported beside, the ones from before the
installer's safety steps (the writes alone, the window alone), so that the cost of each step
stays visible. The peer is the patch as it would otherwise be shipped: an NSIS installer with
LZMA solid compression (bench/peer.nsi), built here from the same blocks with Debian's makensis.

Timings of programs under Wine are taken inside uidriver (QueryPerformanceCounter), the same way
for every side: from a press to the next message box, or from the process start to its first
window. Native commands and the build tools are timed here, as whole processes. Run it through
scripts/bench.sh, which provides the X server and the Wine prefix.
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

from harness.driver import WAIT, Driver, urls, wait_until  # noqa: E402
from harness.game import GameFolder  # noqa: E402
from harness.installer import FONT_TITLE, LICENCE_TITLE, Installer  # noqa: E402
from harness.operations import INSTALL_DONE, INSTALLED, V10, assert_installed  # noqa: E402
from harness.paths import BLOCKS, BUILD, EXE, winpath  # noqa: E402

sys.path.insert(0, str(ROOT / "scripts"))
from release import make_zip  # noqa: E402

ROUNDS = int(os.environ.get("VQ_BENCH_ROUNDS", "31"))
BUILD_ROUNDS = int(os.environ.get("VQ_BENCH_BUILD_ROUNDS", "3"))
WORK = BUILD / "bench-run"          # on the same disk as the build, never a memory file system
REF_WRITER = BUILD / "win" / "bench" / "ref_writer.exe"
REF_WINDOW = BUILD / "win" / "bench" / "ref_window.exe"
REF_WINDOW_OLE = BUILD / "win" / "bench" / "ref_window_ole.exe"
PEER_SCRIPT = ROOT / "bench" / "peer.nsi"
PEER = BUILD / "bench-peer" / "peer.exe"  # kept between runs; rebuilt when the script or a block is newer
PEER_TITLE = "Velquarin汉化补丁"  # the caption of the peer's notices (bench/peer.nsi)
HOST_TOOLS = BUILD / "host" / "tools"
LOADER = BUILD / "win" / "loader" / "gta_cn.exe"
ART = BUILD / "win" / "art"

WAIT_MS = int(WAIT * 1000)  # uidriver's waits for an event, as the tests give them

# A user reads a notice before pressing OK; both programs get that long to settle. A fixed pause by
# design, the same for every side, not a wait for an event (those wait for the event itself).
SETTLE = 0.5

VERSION_TITLE = V10[0]
INSTALL_DONE_TITLE = INSTALL_DONE[0]

# An installed patch (harness.operations.INSTALLED: what an install writes, target in the game
# folder -> block) with the game's own spanish.gxt kept, as the font change and the uninstall find
# it: target -> block (None: the game's own file, which no block holds).
SEEDED = dict(INSTALLED, **{"text/spanish.gxt.orig": None})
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


def build_peer() -> float:
    """Builds the peer from the blocks unless it is newer than the script and every block; answers
    the seconds makensis took (0 when nothing was built)."""
    sources = [PEER_SCRIPT, *BLOCKS.glob("*.bin")]
    if PEER.exists() and all(PEER.stat().st_mtime >= f.stat().st_mtime for f in sources):
        return 0.0
    if not shutil.which("makensis"):
        sys.exit("bench: makensis is missing; run make setup (Debian package nsis)")
    PEER.parent.mkdir(parents=True, exist_ok=True)
    print("bench: building the NSIS peer (makensis, LZMA solid)", file=sys.stderr, flush=True)
    start = time.perf_counter()
    built = subprocess.run(["makensis", "-V2", "-INPUTCHARSET", "UTF8", f"-DBLOCKS={BLOCKS}", f"-DOUT={PEER}",
                            str(PEER_SCRIPT)], capture_output=True, text=True)
    if built.returncode != 0 or not PEER.exists():
        PEER.unlink(missing_ok=True)
        sys.exit(f"bench: makensis failed:\n{built.stdout}{built.stderr}")
    return time.perf_counter() - start


def use_fresh_copies():
    """Every program timed is run from a copy of its own, written as a player's download is.

    Mapped pages of a program count in its working set, and how many pages a fault maps depends on
    how the file entered the page cache: the same bytes of the installer as the linker wrote them
    (build/dist) showed a peak of 51.8 MiB at the done notice where a copy showed 43.3 MiB."""
    global EXE, REF_WRITER, REF_WINDOW, REF_WINDOW_OLE, PEER
    programs = WORK / "programs"
    programs.mkdir()
    copies = []
    for path in (EXE, REF_WRITER, REF_WINDOW, REF_WINDOW_OLE, PEER):
        copy = programs / path.name
        shutil.copyfile(path, copy)
        copies.append(copy)
    EXE, REF_WRITER, REF_WINDOW, REF_WINDOW_OLE, PEER = copies


def turns(i: int, steps: list) -> list:
    """The steps of round i, rotated by one each round, so that no side always runs first."""
    k = i % len(steps)
    return steps[k:] + steps[:k]


class Bench:
    def __init__(self):
        self.driver = Driver()
        self.serial = 0
        self.samples = {}
        self.first_window = {}
        self.peer_build = 0.0
        self.size = {}           # side -> (executable bytes, zip bytes)
        self.started = time.time()
        self.load = []           # load averages at the start and the end of the rounds

    def add(self, key, value):
        self.samples.setdefault(key, []).append(value)

    def median(self, key):
        return statistics.median(self.samples[key]) if self.samples.get(key) else None

    def folder(self, game_exe=True) -> GameFolder:
        self.serial += 1
        path = WORK / f"g{self.serial}"
        shutil.rmtree(path, ignore_errors=True)
        folder = GameFolder(path, exe=EXE)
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
            wait_until(lambda: len(urls()) > opened)
            self.add("install_mem", self.driver("memory", inst.pid))
            assert_installed(game)
            self.add("install", timed["ms"])
        finally:
            inst.kill()
            shutil.rmtree(game.path, ignore_errors=True)

    def install_reference(self, checked: bool):
        game = self.folder()
        pid = self.driver("launch", winpath(REF_WRITER), winpath(game.path), "checked" if checked else "")
        try:
            ready = self.driver("notice", pid, WAIT_MS)
            time.sleep(SETTLE)
            timed = self.driver("timed", "dismiss", ready["hwnd"], pid, 60000)
            self.driver("dismiss", timed["hwnd"])
            assert int(self.driver("wait-exit", pid, WAIT_MS)) == 0, "the reference writer failed"
            assert_installed(game)
            self.add("install_ref" if checked else "install_ref_plain", timed["ms"])
        finally:
            self.driver("kill", pid)
            shutil.rmtree(game.path, ignore_errors=True)

    def install_peer(self):
        game = self.folder(game_exe=False)
        exe = game / "peer.exe"
        os.link(PEER, exe)
        pid = self.driver("launch", winpath(exe), winpath(game.path))
        try:
            ready = self.driver("notice", pid, WAIT_MS)
            assert ready["title"] == PEER_TITLE, ready
            time.sleep(SETTLE)
            timed = self.driver("timed", "dismiss", ready["hwnd"], pid, 60000)
            self.add("install_peer_mem_done", self.driver("memory", pid))
            self.driver("dismiss", timed["hwnd"])
            assert int(self.driver("wait-exit", pid, WAIT_MS)) == 0, "the peer failed"
            assert_installed(game)
            self.add("install_peer", timed["ms"])
        finally:
            self.driver("kill", pid)
            shutil.rmtree(game.path, ignore_errors=True)

    def install_native(self, staging: Path):
        target = WORK / f"n{self.serial}"
        self.serial += 1
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir(parents=True)
        files = [str(target / rel) for rel in INSTALLED]
        start = time.perf_counter()
        subprocess.run(["cp", "-r", f"{staging}/.", str(target)], check=True)
        subprocess.run(["sync", *files], check=True)
        ms = (time.perf_counter() - start) * 1000
        for rel, name in INSTALLED.items():
            assert (target / rel).stat().st_size == (BLOCKS / f"{name}.bin").stat().st_size
        shutil.rmtree(target, ignore_errors=True)
        self.add("install_native", ms)

    # 2. Font change and 3. uninstall, one after the other in the same program, as a user would
    def seed_installed(self) -> GameFolder:
        game = self.folder()
        for rel, name in SEEDED.items():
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
            assert wait_until(lambda: inst.info(inst.main)["enabled"]), "MainWindow stayed disabled"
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

    def change_reference(self, checked: bool):
        game = self.seed_installed()
        pid = self.driver("launch", winpath(REF_WRITER), winpath(game.path), "change checked" if checked else "change")
        suffix = "_ref" if checked else "_ref_plain"
        try:
            window = self.driver("find", pid, "ref_writer window", WAIT_MS)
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
            self.add("font" + suffix, font["ms"])
            self.add("uninstall" + suffix, gone["ms"])
        finally:
            self.driver("kill", pid)
            shutil.rmtree(game.path, ignore_errors=True)

    def change_native(self):
        """cp of the variant over fonts.txd and sync of it; then the uninstall's copies, move and removal."""
        target = WORK / f"n{self.serial}"
        self.serial += 1
        shutil.rmtree(target, ignore_errors=True)
        for rel, name in SEEDED.items():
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

    # 4. Start-up: from the process start to the first window the player sees
    def startup(self, key: str, exe: Path, cwd: Path, title: str):
        shown = self.driver("timed-launch", winpath(exe), winpath(cwd), title, 60000)
        try:
            self.add(key + "_mem", self.driver("memory", shown["pid"]))
            self.add(key, shown["ms"])
            self.first_window[key] = shown["title"]
        finally:
            self.driver("kill", shown["pid"])

    def startup_installer(self):
        game = self.folder()
        try:
            self.startup("startup", game.exe, game.path, LICENCE_TITLE)
        finally:
            shutil.rmtree(game.path, ignore_errors=True)

    def startup_reference(self, ole: bool):
        self.startup("startup_ref" if ole else "startup_ref_plain", REF_WINDOW_OLE if ole else REF_WINDOW, WORK,
                     "ref_window")

    def startup_peer(self):
        game = self.folder(game_exe=False)
        exe = game / "peer.exe"
        os.link(PEER, exe)
        try:
            self.startup("startup_peer", exe, game.path, PEER_TITLE)
        finally:
            shutil.rmtree(game.path, ignore_errors=True)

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

    # 6. Sizes: what a player downloads (the zip, as scripts/release.py makes it) and keeps (the
    # executable, which stays in the game folder)
    def sizes(self):
        for side, exe in (("installer", EXE), ("peer", PEER)):
            archive = WORK / f"{side}.zip"
            make_zip(exe, archive)
            self.size[side] = (exe.stat().st_size, archive.stat().st_size)
            archive.unlink()

    def run(self):
        self.started = time.time()
        self.load = [os.getloadavg()[0]]
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        use_fresh_copies()
        staging = WORK / "staging"
        for rel, name in INSTALLED.items():
            (staging / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(BLOCKS / f"{name}.bin", staging / rel)
        self.sizes()

        installs = [self.install_installer, lambda: self.install_reference(True),
                    lambda: self.install_reference(False), self.install_peer]
        changes = [self.change_installer, lambda: self.change_reference(True), lambda: self.change_reference(False)]
        starts = [self.startup_installer, lambda: self.startup_reference(True), lambda: self.startup_reference(False),
                  self.startup_peer]
        # One untimed pass warms Wine, the page cache and the programs' images.
        for step in installs + changes + starts:
            step()
        self.samples.clear()

        for i in range(ROUNDS):
            print(f"bench: round {i + 1} of {ROUNDS}", file=sys.stderr, flush=True)
            # Each side that writes begins with nothing of another's waiting to reach the disk: the
            # peer writes without flushing, and the next side's flush would otherwise wait for its
            # 18.5 MB as well (one file system journal), a cost of the order of the turns.
            for step in turns(i, installs):
                os.sync()
                step()
            os.sync()
            self.install_native(staging)
            for step in turns(i, changes):
                os.sync()
                step()
            os.sync()
            self.change_native()
            for step in turns(i, starts):
                step()
        for i in range(BUILD_ROUNDS):
            for step in turns(i, [self.build_generate, self.build_copy]):
                step()
        self.load.append(os.getloadavg()[0])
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

        def peer(key):
            """The peer's figure and the installer's ratio to it (below 1: the installer is ahead)."""
            if self.median(key + "_peer") is None:
                return "-", "-"
            r = self.median(key) / self.median(key + "_peer")
            return ms(key + "_peer"), f"{r:.2f} ({'ahead' if r < 1 else 'behind'})"

        def timed(number, name, key, same_job, old, native):
            r, g = ratio(key, key + "_ref", 1.25 if key == "startup" else 1.10)
            rows.append((f"{number}. {name}", ms(key), same_job, ms(key + "_ref"), r, g, *peer(key)))
            r, _ = ratio(key, key + "_ref_plain")
            rows.append((f"   {name}", ms(key), old, ms(key + "_ref_plain"), r, "(reported)", "", ""))
            if native:
                r, _ = ratio(key, key + "_native")
                rows.append((f"   {name}", ms(key), native, ms(key + "_native"), r, "(reported)", "", ""))

        timed(1, "Install", "install", "same-job writer (snapshot)", "writer, writes only", "native cp + sync")
        timed(2, "Font change", "font", "same-job writer (snapshot)", "writer, writes only", "native cp + sync")
        timed(3, "Uninstall", "uninstall", "same-job writer (snapshot, reads)", "writer, writes only",
              "native cp, mv, rm + sync")
        timed(4, "Start-up", "startup", "minimal window with OLE", "minimal window, no OLE", None)

        def peak(key):
            return statistics.median(m["peak"] for m in self.samples[key])

        start_peak, ref_peak, plain_peak = peak("startup_mem"), peak("startup_ref_mem"), peak("startup_ref_plain_mem")
        peer_start, peer_done = peak("startup_peer_mem"), peak("install_peer_mem_done")
        peak_done, peak_site = peak("install_mem_done"), peak("install_mem")
        written = sum((BLOCKS / f"{n}.bin").stat().st_size for n in INSTALLED.values())
        pictures = sum((ART / p).stat().st_size for p in SHOWN_PICTURES)
        allowed = ref_peak + written + pictures

        def versus_peer(ours, theirs):
            return f"{theirs / mib:.1f} MiB", f"{ours / theirs:.2f} ({'ahead' if ours < theirs else 'behind'})"

        rows.append(("   Peak working set (start-up)", f"{start_peak / mib:.1f} MiB", "minimal window with OLE",
                     f"{ref_peak / mib:.1f} MiB", f"{start_peak / ref_peak:.2f}", "",
                     *versus_peer(start_peak, peer_start)))
        rows.append(("   Peak working set (start-up)", f"{start_peak / mib:.1f} MiB", "minimal window, no OLE",
                     f"{plain_peak / mib:.1f} MiB", f"{start_peak / plain_peak:.2f}", "(reported)", "", ""))
        rows.append(("   Peak working set (install, at the done notice)", f"{peak_done / mib:.1f} MiB",
                     "OLE window + written + pictures", f"{allowed / mib:.1f} MiB", f"{peak_done / allowed:.2f}",
                     "met (≤ 1.00)" if peak_done <= allowed else "missed (≤ 1.00)", *versus_peer(peak_done, peer_done)))
        rows.append(("   Peak working set (install, website opened)", f"{peak_site / mib:.1f} MiB",
                     "OLE window + written + pictures", f"{allowed / mib:.1f} MiB", f"{peak_site / allowed:.2f}",
                     "met (≤ 1.00)" if peak_site <= allowed else "missed (≤ 1.00)", "", ""))
        r, _ = ratio("build", "build_ref")
        b = self.median("build")
        peer_build = f"{self.peer_build * 1000:.0f} ms" if self.peer_build else "(not rebuilt)"
        rows.append(("5. Build payload + artwork", ms("build"), "plain copy", ms("build_ref"), r,
                     ("met" if b < 20000 else "missed") + " (< 20 s)", peer_build, ""))

        head = ("Figure", "Installer", "Yardstick", "Yardstick figure", "Ratio", "Goal", "Peer (NSIS)",
                "Installer / peer")
        minutes = (time.time() - self.started) / 60
        print()
        print(f"Benchmarks, {time.strftime('%Y-%m-%d')}, {ROUNDS} rounds (build: {BUILD_ROUNDS}), medians, "
              f"{os.cpu_count()} cores, load average {self.load[0]:.1f} at the start and {self.load[1]:.1f} at "
              f"the end, {minutes:.1f} min of measuring; first windows: "
              + ", ".join(f"{k}: {v}" for k, v in self.first_window.items()))
        print()
        print("| " + " | ".join(head) + " |")
        print("|" + "|".join("---" for _ in head) + "|")
        for row in rows:
            print("| " + " | ".join(row) + " |")
        print()
        print("| Size | Installer | Peer (NSIS) | Installer / peer |")
        print("|---|---|---|---|")
        for i, what in enumerate(("Executable (kept in the game folder)", "Zip (downloaded)")):
            ours, theirs = self.size["installer"][i], self.size["peer"][i]
            print(f"| {what} | {ours:,} bytes | {theirs:,} bytes | {ours / theirs:.1f} |")
        ours, theirs = sum(self.size["installer"]), sum(self.size["peer"])
        print(f"| Downloaded + kept | {ours:,} bytes | {theirs:,} bytes | {ours / theirs:.1f} |")
        print()
        # The spread of each timed figure: the medians above hide how often either side is slow.
        print("| Figure | Side | fastest | 25 % | median | 75 % | slowest | runs ≤ 1.25 × the same-job yardstick's fastest |")
        print("|---|---|---|---|---|---|---|---|")
        sides = (("installer", ""), ("same-job yardstick", "_ref"), ("old yardstick", "_ref_plain"), ("peer", "_peer"))
        for name, key in (("Install", "install"), ("Font change", "font"), ("Uninstall", "uninstall"),
                          ("Start-up", "startup")):
            if not self.samples.get(key) or not self.samples.get(key + "_ref"):
                continue
            bar = 1.25 * min(self.samples[key + "_ref"])
            for side, suffix in sides:
                v = sorted(self.samples.get(key + suffix, []))
                if not v:
                    continue
                q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
                print(f"| {name} | {side} | {v[0]:.1f} | {q[0]:.1f} | {q[1]:.1f} | {q[2]:.1f} | {v[-1]:.1f} | "
                      f"{sum(x <= bar for x in v)} of {len(v)} |")
        print()
        print("samples (ms): " + ", ".join(
            f"{k}=[{', '.join(f'{v:.0f}' for v in vs)}]" for k, vs in self.samples.items() if "_mem" not in k))

    def close(self):
        self.driver.close()


def main():
    for needed in (EXE, REF_WRITER, REF_WINDOW, REF_WINDOW_OLE):
        if not needed.exists():
            sys.exit(f"bench: {needed} is missing; run make build")
    peer_build = build_peer()
    bench = Bench()
    bench.peer_build = peer_build
    try:
        bench.run()
    finally:
        bench.close()


if __name__ == "__main__":
    main()
