#!/usr/bin/env python3
"""Draws the canopy tool's application icon, valdanecanopy.ico: one 32 x 32
image in the 16 standard colours, a bubble canopy on a stretch of fuselage
with a streak of reflected light. Run it after changing the drawing and
commit the result; the build only reads the .ico."""
import math
import struct
import sys
from pathlib import Path

SIZE = 32
# The 16 standard colours, in their usual order (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255),
]
BLACK, OLIVE, DARK_CYAN, LIGHT_GREY, GREY, CYAN, WHITE = 0, 3, 6, 7, 8, 14, 15
CLEAR = None

CENTRE_X, SILL_Y = 15.5, 20.5  # the canopy is half an ellipse standing on the sill
RADIUS_X, RADIUS_Y = 13.0, 12.5


def in_canopy(x, y, shrink=0.0):
    dx = (x - CENTRE_X) / (RADIUS_X - shrink)
    dy = (y - SILL_Y) / (RADIUS_Y - shrink)
    return y < SILL_Y and dx * dx + dy * dy <= 1.0


def draw():
    image = [[CLEAR] * SIZE for _ in range(SIZE)]
    # Fuselage: an olive band with a dark outline, rounded at the nose.
    for y in range(20, 29):
        for x in range(0, SIZE):
            nose = x > 27 and (x - 27) ** 2 + (y - 24.5) ** 2 > 4.5 ** 2
            if nose:
                continue
            edge = y in (20, 28) or (x > 27 and (x - 27) ** 2 + (y - 24.5) ** 2 > 3.5 ** 2)
            image[y][x] = BLACK if edge else (GREY if y >= 26 else OLIVE)
    # Glass: light at the top, darker towards the sill, framed in black.
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            if not in_canopy(px, py):
                continue
            if not in_canopy(px, py, shrink=1.2):
                image[y][x] = BLACK
            else:
                image[y][x] = CYAN if py < SILL_Y - 6 else DARK_CYAN
    # Frame: the windscreen arch and the sliding hood's rear bow.
    for y in range(SIZE):
        for bow_x in (21, 22):
            if in_canopy(bow_x + 0.5, y + 0.5):
                image[y][bow_x] = BLACK
    # The reflection: a short white streak across the hood, edged in light grey.
    for step in range(15):
        angle = math.radians(198 + step * 5)
        x = int(CENTRE_X + (RADIUS_X - 3.5) * math.cos(angle))
        y = int(SILL_Y + (RADIUS_Y - 3.5) * math.sin(angle))
        if in_canopy(x + 0.5, y + 0.5, shrink=1.2):
            image[y][x] = WHITE
            if in_canopy(x + 1.5, y + 1.5, shrink=1.2) and image[y + 1][x + 1] != WHITE:
                image[y + 1][x + 1] = LIGHT_GREY
    return image


def ico(image):
    xor_rows, and_rows = [], []
    for row in reversed(image):  # bitmaps run bottom-up
        nibbles = [0 if p is CLEAR else p for p in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2)))
        mask = 0
        for p in row:
            mask = (mask << 1) | (1 if p is CLEAR else 0)
        and_rows.append(mask.to_bytes(SIZE // 8, "big"))
    pixels = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image_data = header + palette + pixels
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image_data), 22)
    return directory + image_data


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("valdanecanopy.ico")
    out.write_bytes(ico(draw()))
