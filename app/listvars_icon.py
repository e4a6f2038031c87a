#!/usr/bin/env python3
"""Draws listvars.exe's icon and writes it as app/listvars.ico.

A sheet of paper with a folded corner and lines of a list, two of them
marked, at 16 and 32 pixels, 32-bit colour with alpha, with the standard
library only. The .ico in the repository is this script's output; run it
again after a change:

    python3 app/listvars_icon.py app/listvars.ico
"""
import struct
import sys

PAPER = (255, 255, 255, 255)
EDGE = (64, 64, 64, 255)
FOLD = (200, 200, 200, 255)
LINE = (120, 120, 120, 255)
MARK = (0, 84, 166, 255)
CLEAR = (0, 0, 0, 0)


def draw(size):
    """Returns the size x size pixels, top row first, as RGBA tuples."""
    pixels = [[CLEAR] * size for _ in range(size)]
    scale = size // 16
    left, right = 2 * scale, 13 * scale       # the sheet's columns
    top, bottom = 0, size - 1                 # and rows
    fold = 4 * scale                          # the folded corner's side
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:  # cut off by the fold
                continue
            on_edge = x in (left, right) or y in (top, bottom) or \
                x - (right - fold) == y - top
            pixels[y][x] = EDGE if on_edge else PAPER
    for y in range(top, top + fold + 1):      # the folded corner
        for x in range(right - fold, right - fold + (y - top)):
            on_edge = x == right - fold or y == top + fold
            pixels[y][x] = EDGE if on_edge else FOLD
    for row in range(5):                      # the list's lines
        y = (5 + 2 * row) * scale
        colour = MARK if row in (1, 3) else LINE
        for dy in range(scale):
            for x in range(left + 2 * scale, right - 2 * scale + 1):
                pixels[y + dy][x] = colour
    return pixels


def dib(pixels):
    """The icon image as Windows stores it: a BITMAPINFOHEADER of twice the
    height, the BGRA rows bottom up, then the AND mask (all zero: alpha
    decides), its rows padded to four bytes."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0,
                         0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels)
                      for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def icon(sizes):
    images = [dib(draw(size)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image),
                           offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(icon([16, 32]))
