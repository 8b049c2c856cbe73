"""`make release`'s steps (scripts/release.py) on the built installer: the unsigned release is the
same from run to run, a zip that unpacks to the executable, and sums that match; a release signed
with a throwaway certificate verifies against it, passes the executable's check, and stops
verifying when one byte of a payload block changes."""
import hashlib
import http.server
import os
import struct
import subprocess
import sys
import threading
import zipfile
from pathlib import Path

import pytest

from harness import BLOCKS, EXE, ROOT

RELEASE = ROOT / "scripts" / "release.py"
CHECK = ROOT / "scripts" / "check_exe.py"


def release(out: Path, env_extra=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VQ_SIGN_")}
    env.update(env_extra or {})
    result = subprocess.run([sys.executable, str(RELEASE), str(EXE), str(out)],
                            capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


def verify(exe: Path, cert: Path):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-in", str(exe)],
                          capture_output=True, text=True)


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """A throwaway code-signing certificate: (PKCS#12 file, password file, certificate PEM)."""
    d = tmp_path_factory.mktemp("cert")
    key, cert, pfx, password = d / "key.pem", d / "cert.pem", d / "sign.pfx", d / "password"
    password.write_text("throwaway-password\n")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key),
                    "-out", str(cert), "-days", "2", "-subj", "/CN=Quenmarro test signing/O=Quenmarro",
                    "-addext", "extendedKeyUsage=codeSigning",
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-addext", "basicConstraints=critical,CA:TRUE"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", str(key), "-in", str(cert), "-out", str(pfx),
                    "-passout", f"file:{password}"], check=True, capture_output=True)
    return pfx, password, cert


TSA_CONFIG = """[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
dir = {dir}
serial = $dir/serial
crypto_device = builtin
signer_cert = $dir/tsa.crt
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
"""


@pytest.fixture
def time_stamp_authority(tmp_path):
    """An RFC 3161 time-stamp authority on the loopback interface, answering with `openssl ts`:
    (its address, its certificate)."""
    d = tmp_path / "tsa"
    d.mkdir()
    (d / "serial").write_text("01\n")
    (d / "ts.cnf").write_text(TSA_CONFIG.format(dir=d))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(d / "tsa.key"),
                    "-out", str(d / "tsa.crt"), "-days", "2", "-subj", "/CN=Test time-stamp authority",
                    "-addext", "extendedKeyUsage=critical,timeStamping"], check=True, capture_output=True)
    asked = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers["Content-Length"]))
            asked.append(self.headers.get("Content-Type"))
            (d / "q.tsq").write_bytes(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", str(d / "ts.cnf"), "-queryfile", str(d / "q.tsq"),
                            "-out", str(d / "r.tsr")], check=True, capture_output=True)
            reply = (d / "r.tsr").read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_port}/", d / "tsa.crt", asked
    finally:
        server.shutdown()
        server.server_close()
        thread.join(timeout=10)


def test_an_unsigned_release_is_the_same_every_time_and_its_parts_agree(tmp_path):
    first, second = tmp_path / "a", tmp_path / "b"
    printed = release(first)
    release(second)
    names = ["VelquarinSetup.exe", "VelquarinSetup.zip", "SHA256SUMS"]
    assert sorted(p.name for p in first.iterdir()) == sorted(names)
    for name in names:
        assert (first / name).read_bytes() == (second / name).read_bytes(), name

    exe = (first / "VelquarinSetup.exe").read_bytes()
    assert exe == EXE.read_bytes()
    with zipfile.ZipFile(first / "VelquarinSetup.zip") as z:
        entries = z.infolist()
        assert [e.filename for e in entries] == ["VelquarinSetup.exe", "README-zh.txt"]
        for entry in entries:
            assert entry.compress_type == zipfile.ZIP_DEFLATED
            assert entry.date_time == (2026, 1, 1, 0, 0, 0)
            assert entry.flag_bits & 0x800 == 0  # a plain ASCII name, not marked UTF-8
        assert z.read(entries[0]) == exe
        guide = z.read(entries[1])

    sums = (first / "SHA256SUMS").read_text().splitlines()
    assert sums == [f"{hashlib.sha256((first / n).read_bytes()).hexdigest()}  {n}" for n in names[:2]]
    check = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=first, capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr

    # The player's guide: UTF-8 with a byte-order mark and CRLF line ends (Notepad from XP on), in
    # Simplified Chinese, with what the player needs to know.
    assert guide.startswith(b"\xef\xbb\xbf")
    assert b"\n" not in guide.replace(b"\r\n", b"")
    text = guide[3:].decode("utf-8")
    for words in ["游戏目录", "gta_cn.exe 启动游戏", ".orig", "卸载汉化", "更换中文字体", "用户帐户控制",
                  "以管理员身份运行", "杀毒软件"]:
        assert words in text, words

    zip_size = (first / "VelquarinSetup.zip").stat().st_size
    assert f"{len(exe):,} bytes" in printed
    assert f"{zip_size:,} bytes, {zip_size / len(exe):.1%} of the executable" in printed


def test_a_signed_release_verifies_and_covers_the_payload(tmp_path, certificate):
    pfx, password, cert = certificate
    out = tmp_path / "release"
    printed = release(out, {"VQ_SIGN_PFX": str(pfx), "VQ_SIGN_PASSWORD_FILE": str(password)})
    assert "(signed)" in printed
    signed = out / "VelquarinSetup.exe"
    data = signed.read_bytes()
    assert data != EXE.read_bytes()

    result = verify(signed, cert)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Signature verification: ok" in result.stdout
    assert "sha256" in result.stdout.lower()
    # The certificate table is where the signature lies; the executable's check still passes.
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    security_rva, security_size = struct.unpack_from("<II", data, pe + 24 + 96 + 8 * 4)
    assert security_rva and security_size
    checked = subprocess.run([sys.executable, str(CHECK), str(signed)], capture_output=True, text=True)
    assert checked.returncode == 0, checked.stderr
    with zipfile.ZipFile(out / "VelquarinSetup.zip") as z:
        assert z.read("VelquarinSetup.exe") == data

    # One byte changed in the middle of a payload block: the signature no longer holds.
    block = (BLOCKS / "PatchAmericanGxt.bin").read_bytes()
    middle = len(block) // 2
    at = data.find(block)
    assert at > 0 and data.count(block[middle:middle + 256]) == 1
    changed = bytearray(data)
    changed[at + middle] ^= 0x01
    tampered = tmp_path / "tampered.exe"
    tampered.write_bytes(changed)
    result = verify(tampered, cert)
    assert result.returncode != 0, result.stdout
    assert "Signature verification: failed" in result.stdout or "MISMATCH" in result.stdout, result.stdout


def test_a_wrong_password_stops_the_release(tmp_path, certificate):
    pfx, _, _ = certificate
    wrong = tmp_path / "wrong"
    wrong.write_text("not the password\n")
    env = {k: v for k, v in os.environ.items() if not k.startswith("VQ_SIGN_")}
    env.update({"VQ_SIGN_PFX": str(pfx), "VQ_SIGN_PASSWORD_FILE": str(wrong)})
    out = tmp_path / "release"
    result = subprocess.run([sys.executable, str(RELEASE), str(EXE), str(out)], capture_output=True, text=True, env=env)
    assert result.returncode != 0
    assert "signing failed" in result.stderr
    assert not (out / "VelquarinSetup.zip").exists()


def test_a_signature_carries_the_time_stamp_of_the_authority(tmp_path, certificate, time_stamp_authority):
    pfx, password, cert = certificate
    url, tsa_cert, asked = time_stamp_authority
    out = tmp_path / "release"
    release(out, {"VQ_SIGN_PFX": str(pfx), "VQ_SIGN_PASSWORD_FILE": str(password), "VQ_SIGN_TIMESTAMP_URL": url})
    assert asked == ["application/timestamp-query"]  # RFC 3161, asked once
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-TSA-CAfile", str(tsa_cert),
                             "-in", str(out / "VelquarinSetup.exe")], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Timestamp Server Signature verification: ok" in result.stdout
    assert "Subject: /CN=Test time-stamp authority" in result.stdout
    assert "Signature verification: ok" in result.stdout


def test_the_executables_check_still_finds_a_defect_under_a_signature(tmp_path, certificate):
    pfx, password, _ = certificate
    data = bytearray(EXE.read_bytes())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    characteristics = pe + 24 + 70
    struct.pack_into("<H", data, characteristics, struct.unpack_from("<H", data, characteristics)[0] & ~0x0100)
    unsigned, signed = tmp_path / "no-dep.exe", tmp_path / "no-dep-signed.exe"
    unsigned.write_bytes(data)
    subprocess.run(["osslsigncode", "sign", "-pkcs12", str(pfx), "-readpass", str(password), "-h", "sha256",
                    "-in", str(unsigned), "-out", str(signed)], check=True, capture_output=True)
    checked = subprocess.run([sys.executable, str(CHECK), str(signed)], capture_output=True, text=True)
    assert checked.returncode == 1
    assert "DEP is off" in checked.stderr, checked.stderr
