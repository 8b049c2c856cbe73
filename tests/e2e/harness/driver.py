"""The client of uidriver.exe, the tests' hand on the windows, and what the tests wait with."""
import json
import os
import subprocess
import time
from pathlib import Path

from .paths import BUILD, DRIVER

# One log for each worker of each run (the XP pass runs beside the main one).
URL_LOG = BUILD / f"e2e-urls{os.environ.get('VQ_WINVER', '')}{os.environ.get('PYTEST_XDIST_WORKER', '')}.log"


def urls() -> list:
    """The addresses the stand-in browser was asked to open since the log was last cleared."""
    return URL_LOG.read_text().split() if URL_LOG.exists() else []


def wine_programs() -> list:
    """The command lines of the processes running in this test's Wine prefix, for a failure's
    message: where a chain of program starts (the website's) stopped."""
    prefix = os.environ.get("WINEPREFIX", "").encode()
    found = []
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit() or int(proc.name) == os.getpid():
            continue
        try:
            environ = (proc / "environ").read_bytes().split(b"\0")
            if b"WINEPREFIX=" + prefix in environ:
                # with the log it would write addresses to, which it hands down to what it starts
                log = [v.decode(errors="replace") for v in environ if v.startswith(b"VQ_URL_LOG=")] or ["no log"]
                command = (proc / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace").strip()
                found.append(f"{command} ({log[0]})")
        except (OSError, ValueError):
            pass
    return found


# How long a test waits for an event (a window, a notice, a file, a process's end) before it fails:
# long enough for a busy machine; a passing test never waits it out. A test that checks that
# something does NOT happen gives it a fixed, shorter time of its own, and says so.
WAIT = 60.0


def wait_until(predicate, timeout=WAIT, step=0.05):
    """True as soon as `predicate` holds; its last answer once `timeout` seconds have passed."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


class DriverError(AssertionError):
    pass


# Driver commands that need the window to be active or move the real keyboard or mouse.
ACTIVATION_COMMANDS = frozenset({"activate", "key", "mouse"})


class Driver:
    """One uidriver.exe process, answering one command at a time."""

    def __init__(self):
        self.commands_used = set()
        # Every process started under Wine inherits this, down to the stand-in browser.
        os.environ["VQ_URL_LOG"] = str(URL_LOG)
        self.proc = subprocess.Popen(
            ["wine", str(DRIVER)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, encoding="utf-8", bufsize=1)

    def __call__(self, *args):
        self.commands_used.add(args[0])
        line = "\t".join(str(a) for a in args)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise DriverError("uidriver ended")
        reply = json.loads(answer)
        if not reply["ok"]:
            raise DriverError(f"{args[0]}: {reply['error']}")
        return reply["value"]

    def alive(self) -> bool:
        return self.proc.poll() is None

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
