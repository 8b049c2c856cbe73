#!/usr/bin/env python3
"""Checks that gta_cn.exe has the layout the installer carries: reads its PE headers, import
table and resource directory, prints the figures, and exits with 1 when any of them is not as required.

usage: check_pe.py [--quiet] [--delete-on-failure] gta_cn.exe
  --quiet              print only the figures that are off
  --delete-on-failure  remove a file that fails, so that the next build links it again
"""
import os
import struct
import sys

FILE_SIZE = 290816
IMAGE_BASE = 0x400000
ALIGNMENT = 4096
SECTIONS = [(".text", 16384), (".rdata", 8192), (".data", 4096), (".rsrc", 258048)]
IMPORT_DLLS = {"KERNEL32.DLL", "USER32.DLL"}
# Resource types that must be present: icon, group icon, menu, dialog, string table, accelerators.
RESOURCE_TYPES = {3: "icon", 14: "group icon", 4: "menu", 5: "dialog", 6: "string table",
                  9: "accelerator table"}
DIRECTORY_NAMES = ["export", "import", "resource", "exception", "security", "base relocation",
                   "debug", "architecture", "global pointer", "TLS", "load configuration",
                   "bound import", "import address table", "delay import", "CLR runtime",
                   "reserved"]


def main():
    args = sys.argv[1:]
    quiet = "--quiet" in args
    delete = "--delete-on-failure" in args
    args = [a for a in args if a not in ("--quiet", "--delete-on-failure")]
    if len(args) != 1:
        sys.exit(__doc__.strip())
    path = args[0]
    data = open(path, "rb").read()
    faults = []

    def expect(what, got, want):
        ok = got == want
        shown = lambda v: ("0x%X" % v) if isinstance(v, int) else repr(v)
        if not (quiet and ok):
            print("  %-34s %-14s %s" % (what, shown(got), "ok" if ok else "expected " + shown(want)))
        if not ok:
            faults.append(what)

    print("%s:" % path)
    expect("file size", len(data), FILE_SIZE)
    if data[:2] != b"MZ" or len(data) < 0x40:
        sys.exit("check_pe: %s: no MZ header" % path)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("check_pe: %s: no PE signature" % path)
    machine, nsections, _, symtab, nsyms, optsize, chars = struct.unpack_from("<HHIIIHH", data, pe + 4)
    expect("machine (Intel 386)", machine, 0x14C)
    expect("relocations stripped flag", chars & 0x0001, 0x0001)
    expect("executable image flag", chars & 0x0002, 0x0002)
    expect("32-bit machine flag", chars & 0x0100, 0x0100)
    expect("DLL flag", chars & 0x2000, 0)
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    expect("optional header magic (PE32)", magic, 0x10B)
    (entry,) = struct.unpack_from("<I", data, opt + 16)
    image_base, sect_align, file_align = struct.unpack_from("<III", data, opt + 28)
    sub_major, sub_minor = struct.unpack_from("<HH", data, opt + 48)
    image_size, headers_size = struct.unpack_from("<II", data, opt + 56)
    subsystem, dll_chars = struct.unpack_from("<HH", data, opt + 68)
    (ndirs,) = struct.unpack_from("<I", data, opt + 92)
    dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(min(ndirs, 16))]
    expect("image base", image_base, IMAGE_BASE)
    expect("section alignment", sect_align, ALIGNMENT)
    expect("file alignment", file_align, ALIGNMENT)
    expect("subsystem (Windows GUI)", subsystem, 2)
    expect("subsystem version", "%d.%d" % (sub_major, sub_minor), "4.0")
    expect("image size", image_size, FILE_SIZE)
    expect("headers size", headers_size, ALIGNMENT)
    expect("dynamic base flag", dll_chars & 0x0040, 0)

    sections = []
    table = opt + optsize
    for i in range(nsections):
        raw = struct.unpack_from("<8sIIIIIIHHI", data, table + 40 * i)
        name = raw[0].rstrip(b"\0").decode("ascii", "replace")
        sections.append((name, raw[1], raw[2], raw[3], raw[4]))
    expect("sections", [s[0] for s in sections], [s[0] for s in SECTIONS])
    address = ALIGNMENT
    for (name, size), found in zip(SECTIONS, sections):
        _, vsize, va, rawsize, rawptr = found
        expect("%s virtual size" % name, vsize, size)
        expect("%s raw size" % name, rawsize, size)
        expect("%s address" % name, va, address)
        expect("%s file offset" % name, rawptr, address)
        address += size

    def section_of(rva, length=1):
        for name, vsize, va, rawsize, rawptr in sections:
            if va <= rva and rva + length <= va + rawsize:
                return name, rawptr + rva - va
        return None, None

    def cstring(offset):
        return data[offset:data.index(b"\0", offset)].decode("ascii", "replace")

    for index, (rva, size) in enumerate(dirs):
        if index in (1, 2, 12):
            continue
        expect("%s directory" % DIRECTORY_NAMES[index], (rva, size), (0, 0))
    expect("entry point in .text", section_of(entry)[0], ".text")

    rva, size = dirs[1]
    name, offset = section_of(rva, size) if rva else (None, None)
    expect("import directory section", name, ".rdata")
    dlls = []
    if offset is not None:
        while True:
            lookup, _, _, name_rva, iat = struct.unpack_from("<IIIII", data, offset)
            if not name_rva:
                break
            dll = cstring(section_of(name_rva)[1])
            functions = []
            thunk = section_of(lookup or iat)[1]
            while True:
                (entry_rva,) = struct.unpack_from("<I", data, thunk)
                if not entry_rva:
                    break
                functions.append("#%d" % (entry_rva & 0xFFFF) if entry_rva & 0x80000000
                                 else cstring(section_of(entry_rva)[1] + 2))
                thunk += 4
            if not quiet:
                print("    imports from %s: %s" % (dll, ", ".join(functions)))
            dlls.append(dll.upper())
            offset += 20
    expect("imported DLLs", sorted(dlls), sorted(IMPORT_DLLS))

    rva, size = dirs[2]
    name, offset = section_of(rva, 16) if rva else (None, None)
    expect("resource directory section", name, ".rsrc")
    if offset is not None:
        named, ids = struct.unpack_from("<HH", data, offset + 12)
        types = set()
        for i in range(named + ids):
            ident, _ = struct.unpack_from("<II", data, offset + 16 + 8 * i)
            if not ident & 0x80000000:
                types.add(ident)
        for ident, what in sorted(RESOURCE_TYPES.items()):
            expect("resource: %s" % what, ident in types, True)

    if faults:
        print("check_pe: %s does not have the loader's layout: %s" % (path, "; ".join(faults)))
        if delete:
            os.remove(path)
        return 1
    print("check_pe: %s has the loader's layout" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
