"""The version resource of the built installer, read back from the file as Windows reads it: the
fixed part and every string of the Simplified Chinese (0x0804, Unicode) table."""
import re
import struct

import pytest

import check_exe
from harness.paths import EXE, ROOT

RT_VERSION = 16
LANG_ZH_CN = 0x0804
VERSION_HEADER = ROOT / "windows" / "Version.h"


def version_resources(pe):
    """{language: bytes} of the version resources."""
    return {lang: pe.data[off:off + size] for kind, _, lang, off, size in pe.resources() if kind == RT_VERSION}


def parse_block(data, off):
    """One VS_VERSIONINFO-style block at off: (key, value bytes, type, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, off)
    end = off + length
    p = off + 6
    key_end = p
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[p:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[p:p + value_size]
    p = (p + value_size + 3) & ~3
    children = []
    while p < end:
        child = parse_block(data, p)
        children.append(child)
        p = (child[4] + 3) & ~3
    return key, value, kind, children, end


@pytest.fixture(scope="module")
def version():
    found = version_resources(check_exe.Pe(EXE.read_bytes()))
    assert list(found) == [LANG_ZH_CN]
    return parse_block(found[LANG_ZH_CN], 0)


def label_from_header():
    text = VERSION_HEADER.read_text()
    label = re.search(r'#define VQ_VERSION_LABEL "([^"]+)"', text).group(1)
    numbers = tuple(int(n) for n in re.search(r"#define VQ_VERSION_NUMBERS ([\d, ]+)", text).group(1).split(","))
    return label, numbers


def test_the_fixed_part_carries_the_version_numbers(version):
    key, value, _, _, _ = version
    assert key == "VS_VERSION_INFO"
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
    assert signature == 0xFEEF04BD
    _, numbers = label_from_header()
    expected = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
    assert (file_ms, file_ls) == expected
    assert (product_ms, product_ls) == expected
    file_os, file_type = struct.unpack_from("<II", value, 32)
    assert file_os == 0x40004 and file_type == 1  # VOS_NT_WINDOWS32, VFT_APP


def test_each_string_of_the_chinese_table(version):
    _, _, _, children, _ = version
    string_info = next(c for c in children if c[0] == "StringFileInfo")
    assert [t[0] for t in string_info[3]] == ["080404b0"]
    strings = {c[0]: c[1].decode("utf-16-le").rstrip("\0") for c in string_info[3][0][3]}
    label, _ = label_from_header()
    assert strings == {
        "CompanyName": "Quenmarro",
        "ProductName": "Velquarin",
        "FileDescription": "Velquarin 汉化补丁安装程序",
        "OriginalFilename": "VelquarinSetup.exe",
        "InternalName": "VelquarinSetup.exe",
        "LegalCopyright": "Copyright © 2026 Quenmarro",
        "FileVersion": label,
        "ProductVersion": label,
    }
    var_info = next(c for c in children if c[0] == "VarFileInfo")
    translation = var_info[3][0]
    assert translation[0] == "Translation"
    assert struct.unpack("<HH", translation[1]) == (LANG_ZH_CN, 1200)


def test_the_about_window_shows_the_version_the_file_carries(version, game, run):
    _, _, _, children, _ = version
    strings = {c[0]: c[1].decode("utf-16-le").rstrip("\0")
               for c in next(c for c in children if c[0] == "StringFileInfo")[3][0][3]}
    inst = run(game)
    inst.ready()
    inst.press("关于")
    about = inst.window("关于Velquarin - Quenmarro")
    title = [c for c in inst.children(about) if c["text"].startswith("Quenmarro出品：")]
    assert [c["text"] for c in title] == ["Quenmarro出品：Velquarin" + strings["FileVersion"]]
