#!/usr/bin/env python3
"""Writes placeholder pictures for the three bitmaps the variant module carries.

Each is an 8-bit uncompressed Windows bitmap with a 40-byte information header
and its own 256-entry grey palette, drawn at the size the module's records
assume: the pitch-trim dial (4608, 251 x 251), its needle (4611, 180 x 23,
pointing right, pivot at (10, 11)) and the fuel-level needle (4867, 125 x 13,
pivot at (31, 6)). The dial shows its scale marks where the needle's
calibration points put them. The output is deterministic.

Usage: scripts/placeholder-bitmaps.py [OUTPUT_DIR]   (default resources/variant)
"""
import math
import os
import struct
import sys

# Palette index 0 is black: the part of a picture the host leaves clear.
BLACK, FACE, BEZEL, MARK, WHITE = 0, 40, 110, 200, 255

FONT = {  # 5 x 7 glyphs, one string per row
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"],
    " ": ["....."] * 7,
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[BLACK] * width for _ in range(height)]

    def put(self, x, y, index):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = index

    def disc(self, cx, cy, radius, index):
        for y in range(self.height):
            for x in range(self.width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    self.pixels[y][x] = index

    def line(self, x0, y0, x1, y1, index, half_width=0.5):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        w = int(math.ceil(half_width))
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-w, w + 1):
                for dx in range(-w, w + 1):
                    if dx * dx + dy * dy <= half_width * half_width + 0.25:
                        self.put(int(round(x + dx)), int(round(y + dy)), index)

    def text(self, x, y, string, scale, index):
        for ch in string:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "X":
                        for sy in range(scale):
                            for sx in range(scale):
                                self.put(x + col * scale + sx, y + row * scale + sy, index)
            x += 6 * scale

    def text_centered(self, cx, y, string, scale, index):
        self.text(cx - (len(string) * 6 - 1) * scale // 2, y, string, scale, index)

    def bmp(self):
        stride = (self.width + 3) & ~3
        rows = b"".join(bytes(row) + b"\0" * (stride - self.width) for row in reversed(self.pixels))
        palette = b"".join(struct.pack("<4B", i, i, i, 0) for i in range(256))
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
        offset = 14 + len(info) + len(palette)
        head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
        return head + info + palette + rows


def circle_through(a, b, c):
    (ax, ay), (bx, by), (cx, cy) = a, b, c
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    return ux, uy, math.hypot(ax - ux, ay - uy)


def pitch_trim_dial():
    c = Canvas(251, 251)
    c.disc(125, 125, 124, BEZEL)
    c.disc(125, 125, 117, FACE)
    pivot = (45, 126)
    # The scale arc runs through the three calibration marks, nose up to nose
    # down; each mark is a tick along the needle's direction.
    marks = [(167, 58), (205, 126), (165, 196)]
    cx, cy, radius = circle_through(*marks)
    start, end = (math.atan2(y - cy, x - cx) for x, y in (marks[0], marks[-1]))
    steps = 200
    angles = [start + (end - start) * i / steps for i in range(steps + 1)]
    arc = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in angles]
    for (x0, y0), (x1, y1) in zip(arc, arc[1:]):
        c.line(x0, y0, x1, y1, MARK, 1.0)
    for x, y in marks:
        dx, dy = x - pivot[0], y - pivot[1]
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        c.line(x - 10 * ux, y - 10 * uy, x + 6 * ux, y + 6 * uy, WHITE, 1.5)
    c.text_centered(112, 34, "NOSE UP", 2, WHITE)
    c.text_centered(112, 203, "NOSE DOWN", 2, WHITE)
    c.disc(pivot[0], pivot[1], 6, MARK)
    return c


def needle(width, height, pivot, hub_radius, half_width):
    c = Canvas(width, height)
    c.line(0, pivot[1], width - 1, pivot[1], WHITE, half_width)
    c.disc(pivot[0], pivot[1], hub_radius, MARK)
    return c


BITMAPS = {
    4608: pitch_trim_dial,
    4611: lambda: needle(180, 23, (10, 11), 8, 2.0),
    4867: lambda: needle(125, 13, (31, 6), 5, 1.5),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "variant")
    os.makedirs(out, exist_ok=True)
    for bitmap_id, draw in BITMAPS.items():
        with open(os.path.join(out, f"{bitmap_id}.bmp"), "wb") as f:
            f.write(draw().bmp())


if __name__ == "__main__":
    main()
