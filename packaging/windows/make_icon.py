#!/usr/bin/env python3
"""Draws kvadrix5.ico, the one icon of the three Windows programs: a 3 x 3
tableau on white, its ruled grid dark blue, the pivot cell in the middle
filled orange. Each size is a 32-bit image with its mask, as every version
of Windows reads them. Run it again after changing the drawing:

    python3 packaging/windows/make_icon.py packaging/windows/kvadrix5.ico
"""
import struct
import sys

SIZES = (16, 32, 48)
WHITE = (255, 255, 255, 255)
GRID = (120, 50, 20, 255)     # blue, as BGRA
PIVOT = (0, 140, 255, 255)    # orange, as BGRA
CLEAR = (0, 0, 0, 0)


def pixel(size, x, y):
    """The colour at (x, y), y from the top."""
    margin = size // 16
    inner = size - 2 * margin
    if not (margin <= x < size - margin and margin <= y < size - margin):
        return CLEAR
    cx, cy = x - margin, y - margin
    line = max(1, size // 24)
    cell = inner / 3
    on_line = any(abs(cx - round(k * cell)) < line for k in range(4)) or any(
        abs(cy - round(k * cell)) < line for k in range(4))
    if cx >= inner - line or cy >= inner - line:
        on_line = True
    if on_line:
        return GRID
    if cell <= cx < 2 * cell and cell <= cy < 2 * cell:
        return PIVOT
    return WHITE


def image(size):
    """A BITMAPINFOHEADER, the BGRA rows from the bottom up, the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(bytes(c for px in (pixel(size, x, y) for x in range(size)) for c in px)
                    for y in reversed(range(size)))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(mask_row)
        for x in range(size):
            if pixel(size, x, y)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + rows + bytes(mask)


def icon():
    images = [image(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(icon())
