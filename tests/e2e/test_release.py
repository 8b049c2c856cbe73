"""`make release`'s steps (scripts/release.py) on the built installer: the unsigned release is the
same from run to run, a zip that unpacks to the executable, and sums that match; a release signed
with a throwaway certificate verifies against it, passes the executable's check, and stops
verifying when one byte of a payload block changes; a time-stamped one carries an RFC 3161 time
stamp of the given authority over its signature. The release's list of the patch's files is the
digest, length and target of each of the patch's blocks, as worked out here with hashlib.

What osslsigncode prints differs from version to version (Debian 12 has 2.5), so the tests read
only its exit status and the lines every version prints; the time stamp is read from the
certificate table and checked with openssl."""
import hashlib
import http.server
import os
import re
import struct
import subprocess
import sys
import threading
import zipfile
from contextlib import contextmanager
from pathlib import Path

import pytest

from harness.paths import BLOCKS, DRIVER, EXE, ROOT

RELEASE = ROOT / "scripts" / "release.py"
CHECK = ROOT / "scripts" / "check_exe.py"
PATCH_FILES = BLOCKS / "patch-files.txt"


def release(out: Path, env_extra=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VQ_SIGN_")}
    env.update(env_extra or {})
    result = subprocess.run([sys.executable, str(RELEASE), str(EXE), str(out), str(PATCH_FILES)],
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


@contextmanager
def serving_time_stamps(d: Path, name: str):
    """An RFC 3161 time-stamp authority called `name` on the loopback interface, answering with
    `openssl ts`: (its address, its certificate, the content types it was asked with)."""
    d.mkdir()
    (d / "serial").write_text("01\n")
    (d / "ts.cnf").write_text(TSA_CONFIG.format(dir=d))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(d / "tsa.key"),
                    "-out", str(d / "tsa.crt"), "-days", "2", "-subj", f"/CN={name}",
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


@pytest.fixture
def time_stamp_authority(tmp_path):
    with serving_time_stamps(tmp_path / "tsa", "Test time-stamp authority") as authority:
        yield authority


# The unsigned attribute of an Authenticode signature that holds an RFC 3161 time-stamp token:
# the DER of its type, OID 1.3.6.1.4.1.311.3.3.1.
RFC3161_TOKEN_ATTRIBUTE = bytes.fromhex("060a2b060104018237030301")


def der(data: bytes, at: int):
    """Where the contents of the DER element at `at` start, and where the element ends."""
    length, at = data[at + 1], at + 2
    if length & 0x80:
        count = length & 0x7F
        length, at = int.from_bytes(data[at:at + count], "big"), at + count
    return at, at + length


def inside(data: bytes, at: int):
    """The offsets of the elements within the constructed DER element at `at`."""
    start, end = der(data, at)
    found = []
    while start < end:
        found.append(start)
        start = der(data, start)[1]
    return found


def signature_and_time_stamp(exe: Path):
    """From the executable's certificate table: the value of its Authenticode signature (what a
    time stamp is taken over) and the RFC 3161 time-stamp token among the signer's unsigned
    attributes (DER), or None when there is none."""
    data = exe.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    table = struct.unpack_from("<I", data, pe + 24 + 96 + 8 * 4)[0]
    length, _, kind = struct.unpack_from("<IHH", data, table)
    assert kind == 2, f"certificate type {kind}, not PKCS#7 signed data"
    p7 = data[table + 8:table + length]
    signed_data = inside(p7, inside(p7, 0)[1])[0]          # ContentInfo, [0] EXPLICIT SignedData
    signer = inside(p7, inside(p7, signed_data)[-1])[0]    # the first of its SignerInfos
    fields = inside(p7, signer)
    value = next(f for f in fields if p7[f] == 0x04)       # signature OCTET STRING
    signature = p7[slice(*der(p7, value))]
    if p7[fields[-1]] == 0xA1:                             # [1] IMPLICIT unsignedAttrs
        for attribute in inside(p7, fields[-1]):
            oid, values = inside(p7, attribute)
            if p7[oid:der(p7, oid)[1]] == RFC3161_TOKEN_ATTRIBUTE:
                token = inside(p7, values)[0]
                return signature, p7[token:der(p7, token)[1]]
    return signature, None


def time_stamp_problem(exe: Path, tsa_cert: Path, work: Path):
    """None when the signature of `exe` carries an RFC 3161 time stamp that the authority of
    `tsa_cert` signed over this very signature (`openssl ts -verify`: the token's signature, its
    signer's certificate chained to `tsa_cert` and fit for time stamping, and its imprint, the
    hash of the signature's value); otherwise what is wrong."""
    signature, token = signature_and_time_stamp(exe)
    if token is None:
        return "no RFC 3161 time stamp"
    (work / "stamped.bin").write_bytes(signature)
    (work / "token.der").write_bytes(token)
    result = subprocess.run(["openssl", "ts", "-verify", "-token_in", "-in", str(work / "token.der"),
                             "-data", str(work / "stamped.bin"), "-CAfile", str(tsa_cert)],
                            capture_output=True, text=True)
    return None if result.returncode == 0 else result.stdout + result.stderr


def sign(source: Path, target: Path, pfx: Path, password: Path, time_stamp_url=None):
    command = ["osslsigncode", "sign", "-pkcs12", str(pfx), "-readpass", str(password), "-h", "sha256",
               "-in", str(source), "-out", str(target)]
    if time_stamp_url:
        command[2:2] = ["-ts", time_stamp_url]
    subprocess.run(command, check=True, capture_output=True)


def test_an_unsigned_release_is_the_same_every_time_and_its_parts_agree(tmp_path):
    first, second = tmp_path / "a", tmp_path / "b"
    printed = release(first)
    release(second)
    names = ["VelquarinSetup.exe", "VelquarinSetup.zip", "SHA256SUMS", "patch-files.txt"]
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
                  "以管理员身份运行", "杀毒软件", "安装程序已损坏", "SHA256SUMS"]:
        assert words in text, words

    zip_size = (first / "VelquarinSetup.zip").stat().st_size
    assert f"{len(exe):,} bytes" in printed
    assert f"{zip_size:,} bytes, {zip_size / len(exe):.1%} of the executable" in printed


def test_the_list_of_the_patchs_files_gives_each_of_its_blocks(tmp_path):
    """One line for each block of role Installed or Variant in the catalogue, "<sha256> <length>
    <target>" with the target's single backslashes, sorted, LF line ends."""
    release(tmp_path)
    catalogue = (ROOT / "payload" / "Blocks.def").read_text()
    blocks = re.findall(r'^VQ_BLOCK\((\w+), "([^"]+)", (\w+), (\d+),', catalogue, re.M)
    assert blocks and len(blocks) == catalogue.count("\nVQ_BLOCK(")
    expected = []
    for name, target, role, length in blocks:
        if role in ("Installed", "Variant"):
            data = (BLOCKS / f"{name}.bin").read_bytes()
            assert len(data) == int(length), name
            expected.append(f"{hashlib.sha256(data).hexdigest()} {length} {target.replace(chr(92) * 2, chr(92))}\n")
    listed = (tmp_path / "patch-files.txt").read_bytes()
    assert listed == "".join(sorted(expected)).encode("ascii")
    assert b" 691768 \\text\\american.gxt\n" in listed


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
    result = subprocess.run([sys.executable, str(RELEASE), str(EXE), str(out), str(PATCH_FILES)],
                            capture_output=True, text=True, env=env)
    assert result.returncode != 0
    assert "signing failed" in result.stderr
    assert not (out / "VelquarinSetup.zip").exists()


def test_a_signature_carries_the_time_stamp_of_the_authority(tmp_path, certificate, time_stamp_authority):
    pfx, password, cert = certificate
    url, tsa_cert, asked = time_stamp_authority
    out = tmp_path / "release"
    release(out, {"VQ_SIGN_PFX": str(pfx), "VQ_SIGN_PASSWORD_FILE": str(password), "VQ_SIGN_TIMESTAMP_URL": url})
    assert asked == ["application/timestamp-query"]  # RFC 3161, asked once
    signed = out / "VelquarinSetup.exe"
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-TSA-CAfile", str(tsa_cert),
                             "-in", str(signed)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Signature verification: ok" in result.stdout
    assert time_stamp_problem(signed, tsa_cert, tmp_path) is None


def test_the_time_stamp_check_fails_without_a_time_stamp_and_for_another_authority(
        tmp_path, certificate, time_stamp_authority):
    """The time-stamp check above fails a signature without a time stamp, and one whose time stamp,
    sound in itself, comes from another authority."""
    pfx, password, _ = certificate
    _, tsa_cert, _ = time_stamp_authority
    unstamped, stamped_elsewhere = tmp_path / "unstamped.exe", tmp_path / "elsewhere.exe"
    sign(DRIVER, unstamped, pfx, password)
    with serving_time_stamps(tmp_path / "other", "Other time-stamp authority") as (other_url, other_cert, _):
        sign(DRIVER, stamped_elsewhere, pfx, password, other_url)

    assert time_stamp_problem(unstamped, tsa_cert, tmp_path) == "no RFC 3161 time stamp"
    assert time_stamp_problem(stamped_elsewhere, other_cert, tmp_path) is None
    problem = time_stamp_problem(stamped_elsewhere, tsa_cert, tmp_path)
    assert problem is not None and "Verification: FAILED" in problem, problem


def test_the_executables_check_still_finds_a_defect_under_a_signature(tmp_path, certificate):
    pfx, password, _ = certificate
    data = bytearray(EXE.read_bytes())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    characteristics = pe + 24 + 70
    struct.pack_into("<H", data, characteristics, struct.unpack_from("<H", data, characteristics)[0] & ~0x0100)
    unsigned, signed = tmp_path / "no-dep.exe", tmp_path / "no-dep-signed.exe"
    unsigned.write_bytes(data)
    sign(unsigned, signed, pfx, password)
    checked = subprocess.run([sys.executable, str(CHECK), str(signed)], capture_output=True, text=True)
    assert checked.returncode == 1
    assert "DEP is off" in checked.stderr, checked.stderr
