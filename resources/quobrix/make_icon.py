#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws quobrix's icon, a 32 x 32 picture of three rising bars over a
baseline on a blue tile, and writes it as an uncompressed 24-bit BMP.

Our own picture, made from rectangles and a gradient. Run it in this
directory to remake the file; the build embeds the file as it is.
"""
import struct

SIZE = 32


def colour(x, y):
    # Rounded tile: the four corner pixels stay white.
    if (x in (0, SIZE - 1)) and (y in (0, SIZE - 1)):
        return (255, 255, 255)
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return (16, 32, 96)  # dark edge
    # Bars: left, middle, right, each 6 wide, rising to the right.
    for left, top, fill in ((5, 18, (120, 220, 120)), (13, 12, (250, 210, 70)), (21, 6, (240, 110, 80))):
        if left <= x < left + 6 and top <= y < 26:
            edge = x in (left, left + 5) or y == top
            return tuple(max(0, c - 60) for c in fill) if edge else fill
    if 26 <= y <= 27 and 3 <= x <= 28:
        return (255, 255, 255)  # baseline
    # Background: a vertical gradient from light to deep blue.
    t = y / (SIZE - 1)
    return (int(70 - 40 * t), int(120 - 60 * t), int(220 - 60 * t))


def write_bmp(path):
    row_bytes = ((SIZE * 24 + 31) // 32) * 4
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(SIZE):
            r, g, b = colour(x, y)
            row.extend((b, g, r))
        row.extend(b"\0" * (row_bytes - len(row)))
        rows.append(bytes(row))
    image = b"".join(rows)
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


if __name__ == "__main__":
    write_bmp("quobrix.bmp")
