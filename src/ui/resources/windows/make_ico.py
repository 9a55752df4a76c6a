#!/usr/bin/env python3
"""Writes the program's Windows icon from the same picture as its PNG icon.

The icon holds one image: 32 x 32 pixels in 256 colours (a palette bitmap
with its transparency mask), the form Windows shows for the program, its
windows and its file in Explorer. Run it again after changing velmora.png:
python3 make_ico.py ../velmora.png velmora.ico
"""
import struct
import sys
import zlib


def read_indexed_png(path):
    """The size, palette, transparent indices and rows of an 8-bit palette PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, palette, alpha = 8, b"", [], []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 3, 0):
                sys.exit(f"{path}: needs an 8-bit palette PNG without interlacing")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alpha = list(body)
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, previous = [], bytes(width)
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            up_left = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(bytes(row))
        previous = row
    transparent = {i for i, a in enumerate(alpha) if a < 128}
    return width, height, palette, transparent, rows


def icon_bytes(width, height, palette, transparent, rows):
    """An ICO file with one 8-bit palette image and its AND mask."""
    colours = palette + [(0, 0, 0)] * (256 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    # Bitmaps run bottom-up; every row is padded to four bytes.
    pixels = b"".join(rows[y] + bytes(-width % 4) for y in reversed(range(height)))
    mask_stride = ((width + 31) // 32) * 4
    mask = b""
    for y in reversed(range(height)):
        bits = bytearray(mask_stride)
        for x in range(width):
            if rows[y][x] in transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    image = header + table + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_ico.py ICON.png ICON.ico")
    width, height, palette, transparent, rows = read_indexed_png(sys.argv[1])
    if (width, height) != (32, 32) or len(palette) > 256:
        sys.exit(f"{sys.argv[1]}: needs 32 x 32 pixels in at most 256 colours")
    with open(sys.argv[2], "wb") as out:
        out.write(icon_bytes(width, height, palette, transparent, rows))


if __name__ == "__main__":
    main()
