#!/usr/bin/env python3
"""Draws every level map of one stage as a contact sheet PNG, a 20 x 20 square per cell."""
import argparse
import os
import struct
import sys
import zlib

from font import glyph
from grid import EMPTY, inert_cells, read_map

# The board's colour table; 11 is the preview's colour for an empty cell.
COLOURS = [(255, 0, 0), (0, 255, 0), (192, 220, 192), (255, 183, 111), (255, 255, 0), (17, 122, 168),
           (14, 145, 11), (214, 27, 200), (125, 125, 125), (0, 0, 0), (0, 0, 0), (1, 11, 111)]
CELL = 20
PAD = 12
LABEL = 14
BACK = (230, 230, 230)


def write_png(path, width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(BACK * (width * height))

    def rect(self, x0, y0, w, h, rgb):
        for y in range(max(0, y0), min(self.height, y0 + h)):
            start = (y * self.width + x0) * 3
            self.pixels[start:start + w * 3] = bytes(rgb) * w

    def text(self, x, y, s, scale=2):
        for ch in s:
            for gy, row in enumerate(glyph(ch)):
                for gx, on in enumerate(row):
                    if on:
                        self.rect(x + gx * scale, y + gy * scale, scale, scale, (40, 40, 40))
            x += 4 * scale


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="a levelsN folder of .map files")
    parser.add_argument("png", help="the sheet to write")
    parser.add_argument("--columns", type=int, default=6)
    args = parser.parse_args()

    count = len([n for n in os.listdir(args.folder) if n.endswith(".map")])
    grids = [read_map(os.path.join(args.folder, f"{n}.map")) for n in range(1, count + 1)]
    tile_w = max(len(g[0]) for g in grids) * CELL + PAD
    tile_h = max(len(g) for g in grids) * CELL + PAD + LABEL
    rows = (count + args.columns - 1) // args.columns
    canvas = Canvas(tile_w * args.columns + PAD, tile_h * rows + PAD)
    for i, g in enumerate(grids):
        ox = PAD + (i % args.columns) * tile_w
        oy = PAD + (i // args.columns) * tile_h
        canvas.text(ox, oy, str(i + 1))
        oy += LABEL
        for y, row in enumerate(g):
            for x, v in enumerate(row):
                canvas.rect(ox + x * CELL, oy + y * CELL, CELL, CELL, COLOURS[v])
                if v == 10:  # black figure cell: a grey dot tells it from black colour 9
                    canvas.rect(ox + x * CELL + 8, oy + y * CELL + 8, 4, 4, (90, 90, 90))
        for x, y in inert_cells(g):  # white cross marks a cell whose turn changes nothing
            canvas.rect(ox + x * CELL + 4, oy + y * CELL + 9, 12, 2, (255, 255, 255))
            canvas.rect(ox + x * CELL + 9, oy + y * CELL + 4, 2, 12, (255, 255, 255))
    write_png(args.png, canvas.width, canvas.height, canvas.pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
