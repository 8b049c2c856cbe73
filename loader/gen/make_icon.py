#!/usr/bin/env python3
"""Draws the loader's program icon and writes it as a .ico file with 16, 32 and 48 pixel images.

The picture: a dark teal disc with a white play triangle, the mark of a program that starts
another one. Each image is a 32-bit BGRA bitmap with an AND mask, the classic icon format.
"""
import struct
import sys

SIZES = (16, 32, 48)


def pixel(size, x, y):
    """BGRA of the pixel (x, y), y counted from the top, with four-by-four supersampling."""
    inside = tri = 0
    radius = size * (0.5 - 1 / 16)
    for sy in range(4):
        for sx in range(4):
            px = (x + (sx + 0.5) / 4) / size
            py = (y + (sy + 0.5) / 4) / size
            # disc with a margin of 1/16 (a square whose corners are all radius)
            m, r = 1 / 16, radius / size
            cx = min(max(px, m + r), 1 - m - r)
            cy = min(max(py, m + r), 1 - m - r)
            if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                inside += 1
                # triangle pointing right: (0.36,0.28) (0.36,0.72) (0.74,0.5)
                if px >= 0.36 and abs(py - 0.5) <= (0.74 - px) * (0.22 / 0.38):
                    tri += 1
    if not inside:
        return (0, 0, 0, 0)
    alpha = inside * 255 // 16
    white = tri / inside
    base = (0x70, 0x80, 0x18)  # B, G, R: dark teal
    b, g, r = (round(c + (255 - c) * white) for c in base)
    return (b, g, r, alpha)


def image(size):
    rows = []
    mask_stride = ((size + 31) // 32) * 4
    mask_rows = []
    for y in reversed(range(size)):  # bottom-up
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(size):
            b, g, r, a = pixel(size, x, y)
            row += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(bits))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    return header + b"".join(rows) + b"".join(mask_rows)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    images = [image(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
