"""Another program holding a file, as a virus scanner, an indexer or a sync client does."""
import subprocess
from pathlib import Path

from .driver import WAIT
from .paths import HOLDFILE, winpath


class HeldFile:
    """Another program (tests/driver/holdfile.exe) holding a file open with no sharing: for `ms`
    milliseconds, or, with ms=-1 (the default), until `release` or the end of a `with` block.
    It has the file once the object is made."""

    def __init__(self, path: Path, ms: int = -1):
        self.proc = subprocess.Popen(["wine", str(HOLDFILE), winpath(path), str(ms)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        assert line == "held", f"holdfile: {line!r} {self.proc.stderr.read() if self.proc.poll() is not None else ''}"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()

    def holding(self) -> bool:
        return self.proc.poll() is None

    def released(self, timeout=WAIT) -> bool:
        """True once the program has let the file go by itself (a hold of `ms` milliseconds)."""
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return False
        return self.proc.stdout.read().strip() == "released"

    def release(self, timeout=WAIT):
        """Lets the file go now (the program closes it when its standard input ends) and returns
        once it has; ends the program should it not answer."""
        if self.proc.stdin and not self.proc.stdin.closed:
            self.proc.stdin.close()
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=10)
            raise AssertionError("holdfile did not let the file go")
