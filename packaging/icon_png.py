#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the program's icon, an uncompressed 24-bit BMP, into PNG files for
the desktop's icon theme, each enlarged by a whole factor (every pixel
becomes a square block, so the drawn edges stay sharp).

    icon_png.py ICON.bmp OUT_DIR FACTOR...

writes OUT_DIR/<w>x<h>/apps/quobrix.png for each factor, the layout of the
hicolor theme. Uses only the standard
library.
"""
import os
import struct
import sys
import zlib


def read_bmp(path):
    """Returns (width, height, rows of (r, g, b) tuples, top row first)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header_size < 40 or planes != 1 or bits != 24 or compression != 0 or width <= 0 or height == 0:
        raise ValueError(f"{path}: not an uncompressed 24-bit BMP")
    bottom_up = height > 0
    height = abs(height)
    row_bytes = ((width * 24 + 31) // 32) * 4
    if offset + row_bytes * height > len(data):
        raise ValueError(f"{path}: pixel data cut short")
    rows = []
    for y in range(height):
        start = offset + row_bytes * y
        row = data[start:start + width * 3]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * 3, 3)])
    if bottom_up:
        rows.reverse()
    return width, height, rows


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for r, g, b in row:
            raw.extend((r, g, b))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def enlarge(rows, factor):
    out = []
    for row in rows:
        wide = [pixel for pixel in row for _ in range(factor)]
        out.extend(list(wide) for _ in range(factor))
    return out


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    width, height, rows = read_bmp(argv[1])
    for factor in (int(a) for a in argv[3:]):
        size = f"{width * factor}x{height * factor}"
        folder = os.path.join(argv[2], size, "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "quobrix.png"), width * factor, height * factor, enlarge(rows, factor))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
