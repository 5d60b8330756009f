#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws vistrope's five bitmaps and writes them as uncompressed BMP files.

Our own pictures, made from simple shapes and gradients: the bitmap test
needs their sizes and colour depths, not any particular image. Run it in
this directory to remake the files; the build embeds the files as they are.
"""
import math
import struct


def write_bmp(path, width, height, bits, palette, pixel):
    """pixel(x, y) gives the palette index of (x, y), y counted from the top."""
    row_bytes = ((width * bits + 31) // 32) * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        if bits == 8:
            row.extend(pixel(x, y) for x in range(width))
        else:  # 4 bits: two pixels a byte, the left one in the high nibble
            for x in range(0, width, 2):
                hi = pixel(x, y)
                lo = pixel(x + 1, y) if x + 1 < width else 0
                row.append((hi << 4) | lo)
        row.extend(b"\0" * (row_bytes - len(row)))
        rows.append(bytes(row))
    colours = 1 << bits
    pal = bytearray()
    for i in range(colours):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        pal.extend((b, g, r, 0))
    image = b"".join(rows)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835, colours, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(pal) + image)


def ramp(c0, c1, n):
    return [tuple(int(round(a + (b - a) * i / max(1, n - 1))) for a, b in zip(c0, c1)) for i in range(n)]


def quobrix():
    # A blue "Q" ring with a tail on a pale square.
    pal = [(255, 255, 255)] + ramp((230, 236, 250), (20, 40, 160), 255)
    cx, cy = 16.0, 16.0

    def px(x, y):
        d = math.hypot(x - cx, y - cy)
        if 9.0 <= d <= 14.5:
            return 128 + int((y / 35.0) * 120)
        if 20 <= x <= 31 and 22 <= y <= 34 and abs((x - 20) - (y - 22)) <= 2:
            return 240
        return 1 + int((x + y) / 68.0 * 40)

    write_bmp("quobrix.bmp", 33, 35, 8, pal, px)


def orvelle():
    # A landscape: a sky in 96 blues, a sun, two ranges of hills, a lake.
    pal = ramp((40, 70, 170), (200, 225, 255), 96) + ramp((255, 200, 40), (255, 250, 200), 32)
    pal += ramp((20, 70, 20), (120, 180, 70), 64) + ramp((60, 60, 50), (170, 160, 140), 32)
    pal += ramp((10, 40, 90), (90, 150, 200), 32)
    pal += [(0, 0, 0)] * (256 - len(pal))
    w, h = 354, 446

    def px(x, y):
        sun = math.hypot(x - 260, y - 90)
        far = 250 + 30 * math.sin(x / 37.0) + 12 * math.sin(x / 11.0)
        near = 300 + 25 * math.sin(x / 53.0 + 1.3)
        if y > 360:
            return 224 + min(31, int((y - 360) / 86.0 * 31) ^ ((x // 9) & 3))
        if y > near:
            return 128 + min(63, int((y - near) / 60.0 * 63))
        if y > far:
            return 192 + min(31, int((y - far) / 50.0 * 31))
        if sun < 34:
            return 96 + min(31, int(sun))
        return min(95, int(y / far * 95))

    write_bmp("orvelle.bmp", w, h, 8, pal, px)


def arches():
    # Three rows of stone arches in sixteen colours.
    pal = [(255, 255, 255), (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
           (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0),
           (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255)]

    def px(x, y):
        row, ly = divmod(y, 54)
        col, lx = divmod(x + (row % 2) * 20, 41)
        d = math.hypot(lx - 20.5, ly - 24)
        if ly > 24 and 8 <= lx <= 33:
            return 5 if row % 2 else 7  # the opening
        if ly <= 24 and d < 13:
            return 15 if row % 2 else 13
        if (lx + ly) % 7 == 0:
            return 9
        return 8 if (col + row) % 2 else 4

    write_bmp("arches.bmp", 123, 160, 4, pal, px)


def rivets():
    # A steel plate with four rivets.
    pal = [(0, 0, 0), (40, 40, 48), (70, 70, 80), (100, 100, 110), (130, 130, 140), (160, 160, 170),
           (190, 190, 200), (220, 220, 230), (255, 255, 255), (120, 60, 20), (160, 90, 40),
           (200, 130, 70), (30, 60, 120), (60, 100, 160), (90, 140, 200), (250, 240, 200)]

    def px(x, y):
        for rx, ry in ((8, 8), (23, 8), (8, 23), (23, 23)):
            d = math.hypot(x - rx, y - ry)
            if d < 4.5:
                return 8 if (x - rx) + (y - ry) < -2 else (6 if d < 3 else 2)
        if x in (0, 31) or y in (0, 31):
            return 1
        return 3 + ((x * 3 + y) // 11) % 3

    write_bmp("rivets.bmp", 32, 32, 4, pal, px)


def winnt():
    # A rose window: rings of coloured segments on a grey field.
    pal = [(192, 192, 192)]
    for c in ((220, 30, 30), (30, 170, 40), (30, 60, 210), (240, 200, 20)):
        pal += ramp(tuple(v // 3 for v in c), c, 63)
    pal += [(60, 60, 60)] * (256 - len(pal))
    w, h = 425, 337
    cx, cy = 212.0, 168.0

    def px(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > 160:
            return 255 if (x + y) % 23 == 0 else 0
        ring = int(d // 32)
        segments = 6 * (ring + 1)
        a = (math.atan2(y - cy, x - cx) + math.pi) / (2 * math.pi) * segments
        if abs(a - round(a)) * (d + 1) < 1.5 or abs(d - 32 * round(d / 32)) < 2:
            return 255
        pane = (int(a) + ring) % 4
        shade = int(62 * (1 - (d % 32) / 40.0))
        return 1 + pane * 63 + max(0, min(62, shade))

    write_bmp("winnt.bmp", w, h, 8, pal, px)


if __name__ == "__main__":
    quobrix()
    orvelle()
    arches()
    rivets()
    winnt()
