#!/usr/bin/env python3
"""make_ico.py IN.pgm OUT.ico

Packs a 64x64 binary PGM (P5) into a one-image Windows .ico: 8 bits per
pixel with a 256-entry palette holding only black and white, and an AND
mask of zeros so no pixel is transparent.  Written by hand because
ImageMagick picks its own depth and mask for .ico files.
"""
import struct
import sys

SIZE = 64


def read_pgm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single whitespace byte before the raster
    magic, width, height, maxval = fields[0], *map(int, fields[1:])
    if magic != b"P5" or maxval > 255:
        sys.exit(f"{path}: need an 8-bit binary PGM")
    if (width, height) != (SIZE, SIZE):
        sys.exit(f"{path}: need {SIZE}x{SIZE}, got {width}x{height}")
    return data[pos:pos + width * height], maxval


def build_ico(gray, maxval):
    # palette index 0 = black, 1 = white; the rest stay black and unused
    pixels = bytes(1 if v * 2 > maxval else 0 for v in gray)
    palette = struct.pack("<4B", 0, 0, 0, 0) + struct.pack("<4B", 255, 255, 255, 0)
    palette += bytes(4 * 254)
    # rows are stored bottom-up; 64 bytes per row is already 4-byte aligned
    xor = b"".join(pixels[y * SIZE:(y + 1) * SIZE] for y in range(SIZE - 1, -1, -1))
    and_row = (SIZE + 31) // 32 * 4
    and_mask = bytes(and_row * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         len(xor) + len(and_mask), 0, 0, 256, 0)
    image = header + palette + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return icondir + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    gray, maxval = read_pgm(sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        f.write(build_ico(gray, maxval))


if __name__ == "__main__":
    main()
