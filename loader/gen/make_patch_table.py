#!/usr/bin/env python3
"""Turns the loader's patch list (assets/loader/patches.txt) into a C++ header.

The header holds one pool of bytes, in which patches with equal bytes share one copy, and the
table of patches (address, offset into the pool, length) in the order of the list. The list is
checked first: every patch must lie inside the game's image range, no two may overlap, and the
list must have the loader's shape. Any fault stops the build with a message naming the line.
"""
import sys

REGION_BEGIN = 0x401000
REGION_END = 0x8A0000
# Lengths and how many patches have each; and how many six-byte patches share one set of bytes.
SHAPE = {5: 6, 4: 1, 398: 1, 6: 325}
SHARED_SIX = 308


def fail(message):
    sys.exit("make_patch_table: " + message)


def read_list(path):
    patches = []  # [line, address, bytes]
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0]
            if not text.strip():
                continue
            words = text.split()
            try:
                if text[0].isspace():
                    if not patches:
                        fail("%s:%d: bytes before the first address" % (path, number))
                    patches[-1][2] += [int(w, 16) for w in words]
                    continue
                address = int(words[0], 16)
                data = [int(w, 16) for w in words[1:]]
            except ValueError:
                fail("%s:%d: not a hex number" % (path, number))
            if any(len(w) != 2 for w in words[1:]) or any(b > 0xFF for b in data):
                fail("%s:%d: bytes must be two hex digits each" % (path, number))
            patches.append([number, address, data])
    return patches


def check(path, patches):
    for line, address, data in patches:
        if not data:
            fail("%s:%d: patch without bytes" % (path, line))
        if address < REGION_BEGIN or address + len(data) > REGION_END:
            fail("%s:%d: patch 0x%X+%d lies outside 0x%X..0x%X"
                 % (path, line, address, len(data), REGION_BEGIN, REGION_END))
    spans = sorted((a, a + len(d), line) for line, a, d in patches)
    for (a0, e0, l0), (a1, e1, l1) in zip(spans, spans[1:]):
        if a1 < e0:
            fail("%s:%d: patch overlaps the one on line %d" % (path, l1, l0))
    counts = {}
    for _, _, d in patches:
        counts[len(d)] = counts.get(len(d), 0) + 1
    if counts != SHAPE:
        fail("%s: patch lengths %s, expected %s" % (path, counts, SHAPE))
    six = {}
    for _, _, d in patches:
        if len(d) == 6:
            six[bytes(d)] = six.get(bytes(d), 0) + 1
    if max(six.values()) != SHARED_SIX:
        fail("%s: %d six-byte patches share their bytes, expected %d"
             % (path, max(six.values()), SHARED_SIX))


def write_header(path, out, patches):
    pool = bytearray()
    where = {}
    rows = []
    for _, address, data in patches:
        key = bytes(data)
        if key not in where:
            where[key] = len(pool)
            pool += key
        rows.append((address, where[key], len(data)))
    if len(pool) > 0xFFFF:
        fail("%s: the patch bytes exceed 65535 bytes" % path)
    lines = [
        "// Made by loader/gen/make_patch_table.py from assets/loader/patches.txt; edit that file.",
        "#pragma once",
        "",
        "namespace vq_loader {",
        "",
        "// One patch: Length bytes from PatchBytes[Offset] go to Address in the game's image.",
        "struct Patch {",
        "    unsigned long Address;",
        "    unsigned short Offset;",
        "    unsigned short Length;",
        "};",
        "",
        "inline constexpr unsigned long PatchRegionBegin = 0x%X;" % REGION_BEGIN,
        "inline constexpr unsigned long PatchRegionEnd = 0x%X;" % REGION_END,
        "inline constexpr unsigned PatchCount = %d;" % len(rows),
        "",
        "inline constexpr unsigned char PatchBytes[%d] = {" % len(pool),
    ]
    for i in range(0, len(pool), 16):
        lines.append("    " + " ".join("0x%02X," % b for b in pool[i:i + 16]))
    lines.append("};")
    lines.append("")
    lines.append("inline constexpr Patch Patches[PatchCount] = {")
    for address, offset, length in rows:
        lines.append("    {0x%08X, %d, %d}," % (address, offset, length))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace vq_loader")
    text = "\n".join(lines) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_patch_table.py PATCHES.txt OUT.h")
    patches = read_list(sys.argv[1])
    check(sys.argv[1], patches)
    write_header(sys.argv[1], sys.argv[2], patches)


if __name__ == "__main__":
    main()
