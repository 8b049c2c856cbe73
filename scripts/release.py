#!/usr/bin/env python3
"""Makes the release files from a built installer:

  OUT/VelquarinSetup.exe   the installer, Authenticode-signed when a certificate is given
  OUT/VelquarinSetup.zip   the installer and the player's guide (README-zh.txt), deterministic
                           (fixed time stamps, order and attributes), so that the same
                           executable gives the same zip
  OUT/SHA256SUMS           the SHA-256 of both, in sha256sum's format
  OUT/patch-files.txt      the patch's own files in this release (SHA-256, length, target; the
                           list payloadgen made from the blocks the executable carries): what the
                           next release's build takes as this one's, once it is committed into
                           assets/earlier/ (see the README, "Making the next release")

Signing (SHA-256, with Debian's osslsigncode) happens when VQ_SIGN_PFX (a PKCS#12 file) and
VQ_SIGN_PASSWORD_FILE (its password, first line) are both set; with VQ_SIGN_TIMESTAMP_URL the
signature also gets an RFC 3161 time stamp from that authority. Without them the executable is
copied unchanged. The finished executable is checked again (scripts/check_exe.py), signature
and all.

Usage: release.py EXE OUT PATCH_FILES   (PATCH_FILES: the build's blocks/patch-files.txt)
"""
import hashlib
import os
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

NAME = "VelquarinSetup.exe"
ZIP_NAME = "VelquarinSetup.zip"
# The player's guide, kept in the tree as plain UTF-8; in the zip with a byte-order mark and CRLF
# line ends, which Notepad reads right from Windows XP on. Its name is ASCII: older Explorers
# read the names in a zip in the local code page.
GUIDE = Path(__file__).resolve().parents[1] / "assets" / "release" / "README-zh.txt"
GUIDE_NAME = "README-zh.txt"
# Zip entries carry local times with two-second steps from 1980 on; this one is fixed.
ZIP_TIME = (2026, 1, 1, 0, 0, 0)
CHECK = Path(__file__).resolve().parent / "check_exe.py"
PATCH_FILES_NAME = "patch-files.txt"


def sign(source: Path, target: Path):
    pfx = os.environ["VQ_SIGN_PFX"]
    password_file = os.environ["VQ_SIGN_PASSWORD_FILE"]
    command = ["osslsigncode", "sign", "-pkcs12", pfx, "-readpass", password_file, "-h", "sha256",
               "-n", "Velquarin", "-in", str(source), "-out", str(target)]
    url = os.environ.get("VQ_SIGN_TIMESTAMP_URL")
    if url:
        command[2:2] = ["-ts", url]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0 or not target.exists():
        sys.exit(f"release: signing failed:\n{result.stdout}{result.stderr}")


def zip_entry(name: str) -> zipfile.ZipInfo:
    entry = zipfile.ZipInfo(name, date_time=ZIP_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 0  # MS-DOS attributes: no Unix mode or owner of the build machine
    entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
    return entry


def guide_bytes() -> bytes:
    text = GUIDE.read_text(encoding="utf-8").replace("\r\n", "\n")
    return "\ufeff".encode("utf-8") + text.replace("\n", "\r\n").encode("utf-8")


def make_zip(exe: Path, target: Path):
    with zipfile.ZipFile(target, "w") as z:
        with z.open(zip_entry(NAME), "w") as out, open(exe, "rb") as f:
            shutil.copyfileobj(f, out, 1 << 20)
        z.writestr(zip_entry(GUIDE_NAME), guide_bytes())


def sha256(path: Path) -> str:
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, out, patch_files = Path(argv[1]), Path(argv[2]), Path(argv[3])
    out.mkdir(parents=True, exist_ok=True)
    exe, archive, sums, listed = out / NAME, out / ZIP_NAME, out / "SHA256SUMS", out / PATCH_FILES_NAME
    for old in (exe, archive, sums, listed):
        old.unlink(missing_ok=True)

    signing = bool(os.environ.get("VQ_SIGN_PFX")) and bool(os.environ.get("VQ_SIGN_PASSWORD_FILE"))
    if signing:
        sign(source, exe)
    else:
        shutil.copyfile(source, exe)
    checked = subprocess.run([sys.executable, str(CHECK), str(exe)], capture_output=True, text=True)
    if checked.returncode != 0:
        exe.unlink()
        sys.exit(f"release: the executable fails its check:\n{checked.stderr}")

    make_zip(exe, archive)
    sums.write_text("".join(f"{sha256(p)}  {p.name}\n" for p in (exe, archive)))
    shutil.copyfile(patch_files, listed)

    exe_size, zip_size = exe.stat().st_size, archive.stat().st_size
    print(f"release: {exe} ({'signed' if signing else 'unsigned'}): {exe_size:,} bytes")
    print(f"release: {archive}: {zip_size:,} bytes, {zip_size / exe_size:.1%} of the executable")
    print(f"release: {sums}")
    print(f"release: {listed} (commit it into assets/earlier/ before building the next release)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
