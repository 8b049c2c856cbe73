"""The client of uidriver.exe, the tests' hand on the windows, and what the tests wait with."""
import json
import os
import subprocess
import time

from .paths import BUILD, DRIVER

# One log for each worker of each run (the XP pass runs beside the main one).
URL_LOG = BUILD / f"e2e-urls{os.environ.get('VQ_WINVER', '')}{os.environ.get('PYTEST_XDIST_WORKER', '')}.log"


def urls() -> list:
    """The addresses the stand-in browser was asked to open since the log was last cleared."""
    return URL_LOG.read_text().split() if URL_LOG.exists() else []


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
