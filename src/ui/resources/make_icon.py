#!/usr/bin/env python3
"""Draws Velmora's 32 x 32 icon and writes it as an indexed (palette) PNG.

The picture: a green map tile with a grid of streets, a blue river and a red
map pin, the tool's subject at a glance. Run it again after changing the
drawing: python3 make_icon.py velmora.png
"""
import struct
import sys
import zlib

SIZE = 32

PALETTE = [
    (0, 0, 0),        # 0 transparent
    (40, 60, 40),     # 1 tile border
    (96, 160, 80),    # 2 grass
    (230, 226, 200),  # 3 street
    (60, 120, 200),   # 4 river
    (200, 40, 40),    # 5 pin
    (120, 20, 20),    # 6 pin shade
    (255, 255, 255),  # 7 pin highlight
]


def draw():
    px = [[0] * SIZE for _ in range(SIZE)]
    # The tile, with a rounded-off one-pixel border.
    for y in range(1, 31):
        for x in range(1, 31):
            edge = x in (1, 30) or y in (1, 30)
            corner = (x in (1, 30)) and (y in (1, 30))
            if corner:
                continue
            px[y][x] = 1 if edge else 2
    # Streets: a grid every 8 pixels, two pixels wide.
    for a in range(2, 30):
        for s in (9, 10, 21, 22):
            px[s][a] = 3
            px[a][s] = 3
    # A river running diagonally from bottom-left to the right edge.
    for x in range(2, 30):
        y = 27 - (x * 5) // 8
        for dy in (0, 1, 2):
            if 2 <= y + dy <= 29:
                px[y + dy][x] = 4
    # The map pin: a round head with a hole and a pointed foot.
    cx, cy, r = 16, 11, 6
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            d2 = dx * dx + dy * dy
            if d2 <= r * r:
                px[y][x] = 6 if d2 > (r - 1) * (r - 1) else 5
                if d2 <= 3:
                    px[y][x] = 7
    for y in range(cy + r - 1, 27):
        half = max(0, (27 - y) * r // (27 - cy - r + 1) - 1)
        for x in range(cx - half, cx + half + 1):
            px[y][x] = 6 if x in (cx - half, cx + half) else 5
    px[27][cx] = 6
    return px


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(px):
    raw = b"".join(b"\x00" + bytes(row) for row in px)
    palette = b"".join(bytes(c) for c in PALETTE)
    alpha = bytes([0] + [255] * (len(PALETTE) - 1))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + chunk(b"tRNS", alpha)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "velmora.png"
    with open(out, "wb") as f:
        f.write(png(draw()))
