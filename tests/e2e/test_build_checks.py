"""The checks the build runs on the finished executable: the real one passes, and each defect,
patched into a copy of it, fails the check that guards against it and removes the copy."""
import struct
import subprocess
import sys
from pathlib import Path

import pytest

import check_exe
from harness.paths import BUILD, EXE, ROOT

CHECK = ROOT / "scripts" / "check_exe.py"


def run_check(path: Path):
    return subprocess.run([sys.executable, str(CHECK), "--remove-on-failure", str(path)],
                          capture_output=True, text=True)


def test_the_built_executable_passes_every_check(tmp_path):
    copy = tmp_path / "VelquarinSetup.exe"
    copy.write_bytes(EXE.read_bytes())
    result = run_check(copy)
    assert result.returncode == 0, result.stderr
    assert copy.exists()
    pe = check_exe.Pe(copy.read_bytes())
    assert {d.lower() for d, _ in pe.imports()} <= check_exe.KNOWN_DLLS


LOADER = BUILD / "ship" / "loader" / "gta_cn.exe"


@pytest.mark.parametrize("path, options", [(EXE, []), (LOADER, ["--xp-only"])], ids=["installer", "loader"])
def test_the_shipped_programs_start_on_windows_xp_sp3(tmp_path, path, options):
    copy = tmp_path / path.name
    copy.write_bytes(path.read_bytes())
    result = subprocess.run([sys.executable, str(CHECK), *options, str(copy)], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    pe = check_exe.Pe(copy.read_bytes())
    assert tuple(pe.subsystem_version) <= (5, 1)
    newer = {(d.lower(), n) for d, n in pe.imports() if n in check_exe.NEWER_THAN_XP.get(d.lower(), {})}
    assert newer == set()


def _pe_offsets(data: bytes):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    opt = pe + 24
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    return pe, opt, opt + opt_size


def clear_dll_characteristic(bit):
    def patch(data: bytearray):
        _, opt, _ = _pe_offsets(data)
        value = struct.unpack_from("<H", data, opt + 70)[0]
        struct.pack_into("<H", data, opt + 70, value & ~bit)
    return patch


def make_text_writable(data: bytearray):
    _, _, sections = _pe_offsets(data)
    assert data[sections:sections + 5] == b".text"
    flags = struct.unpack_from("<I", data, sections + 36)[0]
    struct.pack_into("<I", data, sections + 36, flags | check_exe.SCN_MEM_WRITE)


def stamp_header(data: bytearray):
    pe, _, _ = _pe_offsets(data)
    struct.pack_into("<I", data, pe + 8, 0x5F000000)


def set_subsystem_version(major, minor):
    def patch(data: bytearray):
        _, opt, _ = _pe_offsets(data)
        struct.pack_into("<HH", data, opt + 48, major, minor)
    return patch


def replace_import(old: bytes, new: bytes):
    assert len(new) <= len(old)

    def patch(data: bytearray):
        at = data.rfind(old + b"\0")  # the import names lie near the end, in .idata
        assert at > 0, old
        data[at:at + len(old)] = new + b"\0" * (len(old) - len(new))
    return patch


def the_manifest(data: bytes) -> int:
    """The file offset of the application manifest's bytes."""
    [(_, _, _, off, _)] = [r for r in check_exe.Pe(bytes(data)).resources() if r[0] == check_exe.RT_MANIFEST]
    return off


def rewrite_manifest(old: bytes, new: bytes):
    """Changes a text of the manifest in place (the same length)."""
    new = new.ljust(len(old))
    assert len(new) == len(old)

    def patch(data: bytearray):
        at = data.find(old, the_manifest(data))
        assert at > 0, old
        data[at:at + len(old)] = new
    return patch


def drop_the_manifest(data: bytearray):
    """Makes the manifest a resource of another type (RT_HTML), as if it had never been linked."""
    pe = check_exe.Pe(bytes(data))
    root = pe.offset(pe.directory(2)[0])
    named, numbered = struct.unpack_from("<HH", data, root + 12)
    for i in range(named + numbered):
        entry = root + 16 + 8 * i
        if struct.unpack_from("<I", data, entry)[0] == check_exe.RT_MANIFEST:
            struct.pack_into("<I", data, entry, 23)
            return
    raise AssertionError("no manifest")


@pytest.mark.parametrize("patch, complaint", [
    (drop_the_manifest, "has no application manifest"),
    (rewrite_manifest(b'level="asInvoker" uiAccess="false"', b'level="requireAdministrator"'),
     "the manifest's execution level is 'requireAdministrator', not 'asInvoker'"),
    (rewrite_manifest(b'<trustInfo xmlns="urn:schemas-microsoft-com:asm.v2">', b"<trustInfo>"),
     "trustInfo is not in the asm.v2 or asm.v3 namespace, so Windows XP would not start the program"),
    (rewrite_manifest(b'<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>', b""),
     "the manifest does not name Windows 8.1 among the supported systems"),
    (clear_dll_characteristic(check_exe.DLL_NX_COMPAT), "DEP is off"),
    (clear_dll_characteristic(check_exe.DLL_DYNAMIC_BASE), "ASLR is off"),
    (make_text_writable, "section .text is writable and executable"),
    (stamp_header, "time stamp"),
    (replace_import(b"OLEAUT32.dll", b"VERSION.dll"), "imports from version.dll, which is not a KnownDLL"),
    (replace_import(b"MessageBoxW", b"MessageBoxA"), "code-page function USER32.dll!MessageBoxA"),
    (replace_import(b"fwprintf", b"fopen"), "narrow path function msvcrt.dll!fopen"),
    (replace_import(b"GetCurrentThreadId", b"GetTickCount64"),
     "imports KERNEL32.dll!GetTickCount64, which Windows XP SP3 lacks (Windows Vista and later)"),
    (replace_import(b"SetActiveWindow", b"GetDpiForWindow"),
     "imports USER32.dll!GetDpiForWindow, which Windows XP SP3 lacks (Windows 10 (1607) and later)"),
    (set_subsystem_version(6, 0), "the subsystem version 6.0 is above Windows XP's 5.1"),
], ids=["no-manifest", "elevation-level", "trustinfo-namespace", "supported-os", "dep", "aslr", "wx-section", "timestamp", "unknown-dll", "a-function", "narrow-crt",
        "vista-import", "windows-10-import", "subsystem-6.0"])
def test_each_defect_fails_the_build_check(tmp_path, patch, complaint):
    data = bytearray(EXE.read_bytes())
    patch(data)
    copy = tmp_path / "VelquarinSetup.exe"
    copy.write_bytes(data)
    result = run_check(copy)
    assert result.returncode == 1
    assert complaint in result.stderr, result.stderr
    assert not copy.exists()


LAYERS = ROOT / "scripts" / "check_layers.py"
LAYER_FOLDERS = ("app", "windows", "gamefolder", "platform", "payload", "assets")


def copy_sources(target: Path):
    for folder in LAYER_FOLDERS:
        for source in (ROOT / folder).rglob("*"):
            if source.suffix in (".h", ".cpp"):
                dest = target / source.relative_to(ROOT)
                dest.parent.mkdir(parents=True, exist_ok=True)
                dest.write_bytes(source.read_bytes())


def run_layer_check(root: Path):
    return subprocess.run([sys.executable, str(LAYERS), str(root)], capture_output=True, text=True)


def layer_check_with_include(tmp_path, source, include):
    """The layer check of a copy of the sources (which passes it) in which `source` first includes
    `include`."""
    copy_sources(tmp_path)
    assert run_layer_check(tmp_path).returncode == 0
    path = tmp_path / source
    path.write_text(f'#include "{include}"\n' + path.read_text(encoding="utf-8"), encoding="utf-8")
    return run_layer_check(tmp_path)


def test_the_sources_include_only_down_the_layers():
    result = run_layer_check(ROOT)
    assert result.returncode == 0, result.stderr


@pytest.mark.parametrize("source, include, above", [
    ("platform/Text.cpp", "Frame.h", "windows"),
    ("platform/Notice.cpp", "GameFolder.h", "gamefolder"),
    ("gamefolder/Steps.cpp", "FontWindow.h", "windows"),
    ("gamefolder/Steps.cpp", "windows/Modal.h", "windows"),
    ("payload/PayloadStore.cpp", "Notice.h", "platform"),
    ("windows/Frame.cpp", "app/main.cpp", "app"),
])
def test_an_upward_include_fails_the_layer_check(tmp_path, source, include, above):
    result = layer_check_with_include(tmp_path, source, include)
    assert result.returncode == 1
    assert f"{source}: includes {include} from {above}/" in result.stderr


@pytest.mark.parametrize("source, include, circle", [
    ("windows/Focus.cpp", "Frame.h", "windows/: Focus -> Frame -> Focus"),
    ("windows/WindowState.h", "Modal.h", "windows/: Modal -> Focus -> Controls -> Paint -> WindowState -> Modal"),
    ("platform/Text.cpp", "Notice.h", "platform/: Notice -> Text -> Notice"),
])
def test_files_of_a_folder_that_include_one_another_fail_the_layer_check(tmp_path, source, include, circle):
    result = layer_check_with_include(tmp_path, source, include)
    assert result.returncode == 1
    assert f"{circle}: these files include one another in a circle" in result.stderr, result.stderr
