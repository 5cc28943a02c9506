#!/usr/bin/env python3
"""The release archive, installed as a simmer would install it.

Checks the archive (its files, fixed times, the readme's plain ASCII and CR LF
line ends) and that every place the version shows agrees with the project's:
the archive's name, the readme, and the version resources of both modules,
the canopy tool and the panel viewer. Then lays out a made-up simulator folder, follows the
readme's install steps as a script would (reading from the readme itself
which file goes where, the backup's name and the lines to put into
panel.cfg), draws the panel from that folder with the panel host and with the
installed viewer under Wine (which finds the .gau files itself from the
panel's place, and must draw preview.png within a stated bound), runs the
installed canopy tool under Wine from the aircraft's texture folder, follows
the uninstall steps and expects the folder exactly as it was.

The install step has two cases, and the sample panel's lines cover only the
first (a window that takes the whole panel). A second aircraft is made from
the readme's example of the other, a window with its own 1280 x 960 picture:
its window as the readme shows it, the picture as a plain panel colour. The
install puts the example's lines into it; the window must keep its picture
and size, hold every gauge inside it and none over another, keep the
aircraft's gauges as they were and put each of ours, in its own shape, into
a hole of its own (a replaced gauge's, or an empty one the readme names).
The readme's rescaling example is applied to the same window taking the
whole panel: the kept gauge must be rescaled by the ratio of the widths for
x and width and of the heights for y and height, and lie inside the window.
Every factor and sum the step works out must be right.

The panel host is native and loads Module.so where the simulator loads
Module.gau: for each module that the installed panel.cfg names, the test
requires the archive's Module.gau in the simulator's Gauges folder and puts
the native build of the same sources beside it, so that the host loads the
gauges from the folder that the install filled. The drawing must equal the
archive's preview.png, which was drawn from the sample panel: the readme's
lines reproduce the sample layout exactly, with every gauge found.

usage: install_test.py --dist DIR --native BUILD --canopy-driver EXE [--no-wine]
Last line: "install: N passed, N failed".
"""
import argparse
import ast
import math
import operator
import os
import re
import shutil
import struct
import subprocess
import sys
import traceback
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODULES = ("Valdane", "PR_Valdane_WEP")
ARCHIVE_FILES = {
    "Gauges/Valdane.gau", "Gauges/PR_Valdane_WEP.gau", "valdanecanopy.exe", "valdane-preview.exe",
    "Valdane_sample_panel.cfg", "preview.png", "readme.txt",
}
BINARIES = ("Gauges/Valdane.gau", "Gauges/PR_Valdane_WEP.gau", "valdanecanopy.exe", "valdane-preview.exe")
# How far the installed viewer's picture (the i686 .gau under Wine) may be
# from preview.png (the native build): the modules' floating point in its
# last bits moves an edge's filtered samples by a level or two.
VIEWER_MAX_LEVELS = 2
VIEWER_MAX_DIFFERING_SHARE = 0.001

# The aircraft before the install: its own main panel with stock gauges, a
# hidden gunsight window, and the canopy texture with a neighbour.
AIRCRAFT_PANEL = (
    "// Test Fighter\r\n"
    "[Window Titles]\r\n"
    "Window00=Main Panel\r\n"
    "Window01=Gunsight\r\n"
    "\r\n"
    "[Window00]\r\n"
    "file=panel.bmp\r\n"
    "size_mm=640,480\r\n"
    "position=7\r\n"
    "visible=1\r\n"
    "ident=MAIN_PANEL\r\n"
    "gauge00=Stock_Gauges!Airspeed, 10, 10\r\n"
    "gauge01=Stock_Gauges!Altimeter, 150, 10\r\n"
    "\r\n"
    "[Window01]\r\n"
    "file=gunsight.bmp\r\n"
    "size_mm=128,128\r\n"
    "visible=0\r\n"
    "ident=GUNSIGHT\r\n"
    "gauge00=Stock_Gauges!Gunsight, 0, 0\r\n"
)


def plain_bitmap(width, height, rgb=(0, 0, 0)):
    """An 8-bit .bmp of one colour; pure black is the cut-out of a panel
    background through which the simulator shows the world outside."""
    stride = (width + 3) & ~3
    pixels = bytes(stride * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 0, 0, 1, 0)
    palette = bytes((rgb[2], rgb[1], rgb[0], 0))
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


FAKE_SIMULATOR = {
    "Gauges/Stock_Gauges.gau": b"MZ stock gauges",
    "Aircraft/Test_Fighter/panel/panel.cfg": AIRCRAFT_PANEL.encode("ascii"),
    # The main window's background, all cut-out, so the installed panel draws
    # as the archive's picture does.
    "Aircraft/Test_Fighter/panel/panel.bmp": plain_bitmap(64, 48),
    "Aircraft/Test_Fighter/texture/canopy_t.bmp": b"BM" + bytes(range(256)) * 3,
    "Aircraft/Test_Fighter/texture/fuselage_t.bmp": b"BM fuselage",
}
AIRCRAFT = "Aircraft/Test_Fighter"

# A second aircraft, made from the install step's example of a window that
# keeps its own picture: its main window as the readme shows it "as it
# comes", its picture a plain panel grey of this size, and the hidden
# gunsight window of the first aircraft, which the install leaves alone.
EXAMPLE_AIRCRAFT = "Aircraft/Own_Panel_Fighter"
EXAMPLE_PICTURE = (1280, 960)
EXAMPLE_PANEL_RGB = (96, 100, 92)
# How far a gauge put into a hole may be drawn from its design proportions.
SHAPE_TOLERANCE = 0.05

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + what, flush=True)
    return ok


# --- The archive's preview.png, read without the writer that made it

def png_pixels(data):
    """Width, height and a function giving the straight (r, g, b, a) of a
    pixel of an 8-bit RGB or RGBA PNG, decoded here with zlib alone: the
    chunks, the inflated scanlines and all five row filters."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, header, packed = 8, None, b""
    while at + 12 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
        at += 12 + size
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("not 8-bit RGB or RGBA (depth %d, colour type %d)" % (depth, colour))
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(packed), width * bpp
    rows, above = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up, corner = above[i], above[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        above = line

    def pixel(x, y):
        c = rows[y][x * bpp:(x + 1) * bpp]
        return tuple(c) if bpp == 4 else tuple(c) + (255,)
    return width, height, pixel


# Known places of the sample panel (previewer/panel.cfg) in cruise: the
# starter button's lift cover (gauge03 at 174, 150) down and red; the
# undercarriage's UP lamp (gauge06 at 180, 300) lit red with the gear up; the
# start-isolate lamp (gauge04 at 185, 234) dark green with the engine running;
# the tachometer's cream needle (gauge23, 160 x 160 at 760, 18) at cruise rpm,
# its counterweight disc left of the hub.
PREVIEW_PLACES = (
    ("the starter's red cover", 200, 185, lambda r, g, b: r >= 120 and g <= 80 and b <= 80),
    ("the undercarriage's red UP lamp", 211, 328, lambda r, g, b: r >= 120 and g <= 80 and b <= 80),
    ("the start-isolate lamp, dark green", 204, 253, lambda r, g, b: g >= r + 20 and g >= b + 20),
    ("the tachometer's cream needle", 828, 94,
     lambda r, g, b: min(r, g, b) >= 170 and r >= b + 8 and g >= b + 4),
)


def check_preview_colours(data):
    try:
        width, height, pixel = png_pixels(data)
    except (ValueError, zlib.error, struct.error, TypeError) as e:
        check(False, "preview.png decodes as a PNG: %s" % e)
        return
    check((width, height) == (1100, 620), "preview.png is the sample panel's 1100 x 620 (is %d x %d)" % (width, height))
    for what, x, y, holds in PREVIEW_PLACES:
        r, g, b, a = pixel(x, y)
        check(a == 255 and holds(r, g, b), "preview.png shows %s at %d, %d (reads %d, %d, %d, %d)" % (what, x, y, r, g, b, a))


# --- Version resources of PE files

def version_resource(image):
    """The fixed file and product versions and the strings of a PE file's
    version resource: ((file_ms, file_ls, product_ms, product_ls), {key: value})."""
    u16 = lambda at: struct.unpack_from("<H", image, at)[0]
    u32 = lambda at: struct.unpack_from("<I", image, at)[0]
    pe = u32(0x3C)
    optional = pe + 24
    directories = optional + (96 if u16(optional) == 0x10B else 112)
    sections = [struct.unpack_from("<IIII", image, pe + 24 + u16(pe + 20) + 40 * i + 8)
                for i in range(u16(pe + 6))]

    def offset(rva):
        for size, address, raw_size, raw_at in sections:
            if address <= rva < address + max(size, raw_size):
                return raw_at + rva - address
        raise ValueError("address %#x in no section" % rva)

    base = offset(u32(directories + 2 * 8))

    def entries(directory):
        count = u16(directory + 12) + u16(directory + 14)
        return [struct.unpack_from("<II", image, directory + 16 + 8 * i) for i in range(count)]

    versions = [at for key, at in entries(base) if key == 16]  # RT_VERSION
    if not versions:
        return None
    node = base + (versions[0] & 0x7FFFFFFF)
    while True:  # the first name, then its first language
        at = entries(node)[0][1]
        if not at & 0x80000000:
            break
        node = base + (at & 0x7FFFFFFF)
    rva, size = struct.unpack_from("<II", image, base + at)
    blob = image[offset(rva):offset(rva) + size]
    fixed_at = blob.find(struct.pack("<I", 0xFEEF04BD))
    fixed = struct.unpack_from("<IIII", blob, fixed_at + 8)
    strings = {}
    for key in ("FileVersion", "ProductVersion"):
        at = blob.find((key + "\0").encode("utf-16-le"))
        if at < 0:
            continue
        at = (at + 2 * len(key) + 2 + 3) & ~3
        end = at
        while blob[end:end + 2] != b"\0\0":
            end += 2
        strings[key] = blob[at:end].decode("utf-16-le")
    return fixed, strings


def check_viewer_picture(drawn, expected):
    """The viewer's picture against preview.png, within the stated bound."""
    w, h, pixel = png_pixels(drawn)
    ew, eh, expected_pixel = png_pixels(expected)
    if not check((w, h) == (ew, eh), "the viewer's picture is %d x %d, as preview.png (is %d x %d)" % (ew, eh, w, h)):
        return
    differing, levels = 0, 0
    for y in range(h):
        for x in range(w):
            worst = max(abs(a - b) for a, b in zip(pixel(x, y), expected_pixel(x, y)))
            differing += worst > 0
            levels = max(levels, worst)
    print("-- the viewer's picture: %d of %d pixels differ from preview.png, by at most %d levels"
          % (differing, w * h, levels), flush=True)
    check(levels <= VIEWER_MAX_LEVELS and differing <= VIEWER_MAX_DIFFERING_SHARE * w * h,
          "the viewer's picture is preview.png within %d levels and %.1f%% of the pixels"
          % (VIEWER_MAX_LEVELS, VIEWER_MAX_DIFFERING_SHARE * 100))


# --- The readme, as a script reads it

def readme_places(readme):
    """(archive file, "simulator" or "aircraft", folder below it) for each
    file the readme installs."""
    return [(m.group(1).replace("\\", "/"), m.group(2), m.group(3).replace("\\", "/").strip("/"))
            for m in re.finditer(r"^  (\S+)\s+->\s+<(simulator|aircraft)>\\(\S*)$", readme, re.M)]


def window_blocks(text):
    """[("Window00", [lines])]: each window the text shows, a [WindowNN]
    line and the key=value lines right under it, in the text's order."""
    blocks, current = [], None
    for line in text.splitlines():
        m = re.match(r"^\s+\[(Window\d\d)\]\s*$", line)
        if m:
            current = []
            blocks.append((m.group(1), current))
        elif current is not None and re.match(r"^\s+\w+=", line):
            current.append(line.strip())
        else:
            current = None
    return blocks


def install_step_cases(readme):
    """The install step's parts: {"a": a window that takes the whole
    panel, "b": a window that keeps its own picture, "kept": rescaling the
    gauges a window keeps}, each up to the next."""
    install = readme[readme.index("Installing the gauges\n-"):]
    step = install[install.index("Step 4."):install.index("Step 5.")]
    starts = {key: re.search(r"^\s+%s " % re.escape(marker), step, re.M)
              for key, marker in (("a", "(a)"), ("b", "(b)"), ("kept", "Kept gauges."))}
    missing = [key for key, found in starts.items() if not found]
    if missing:
        raise ValueError("install step 4 has no part %s" % missing)
    order = sorted(starts, key=lambda key: starts[key].start())
    ends = [starts[key].start() for key in order[1:]] + [len(step)]
    return {key: step[starts[key].start():end] for key, end in zip(order, ends)}


def readme_window_blocks(case):
    """{"Window00": [lines]}: the size_mm= and gaugeNN= lines that the case
    of a window taking the whole panel puts into each window."""
    return dict(window_blocks(case))


def readme_design_sizes(readme):
    """{"Module!Gauge": (width, height)} from the readme's gauge table, for
    each gauge whose file holds its face."""
    sizes, module = {}, None
    for line in section(readme, "The gauges").splitlines():
        heading = re.match(r"^\s+(\w+) \(\w+\.gau\), \d+ gauges:$", line)
        row = re.match(r"^\s+(\w+)\s+(\d+) x (\d+)\s", line)
        if heading:
            module = heading.group(1)
        elif row and module:
            sizes[module + "!" + row.group(1)] = (int(row.group(2)), int(row.group(3)))
    return sizes


def worked_sums(text):
    """(written, worked out, decimals written, the sum) for each sum of
    numbers that the text works out, as "A x B / C = D" or
    "320 + (190 - 168) / 2 = 331"."""
    number = r"\d+(?:\.\d+)?"
    term = r"\(?\s*" + number + r"\s*\)?"
    sums = []
    for m in re.finditer("(%s(?:\\s*[-+x/]\\s*%s)+)\\s*=\\s*(%s)" % (term, term, number), text):
        expression = " ".join(m.group(1).split())
        if expression.count("(") != expression.count(")"):
            continue
        value = arithmetic(expression.replace("x", "*"))
        written = m.group(2)
        sums.append((float(written), value, len(written.partition(".")[2]), expression + " = " + written))
    return sums


ARITHMETIC = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv}


def arithmetic(expression):
    """The value of a sum of numbers, + - * / and brackets, as Python reads it."""
    def value(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.BinOp) and type(node.op) in ARITHMETIC:
            return ARITHMETIC[type(node.op)](value(node.left), value(node.right))
        raise ValueError("not a sum of numbers: " + expression)
    return value(ast.parse(expression, mode="eval").body)


def section(readme, title):
    return readme[readme.index(title + "\n-"):].split("\n\n\n")[0]


# --- Windows and gauges of a panel.cfg, as the simulator places them

def key_of(line):
    """A panel.cfg line's key in lower case; "" for a line without one."""
    m = re.match(r"^\s*([^=\[;/]+?)\s*=", line)
    return m.group(1).lower() if m else ""


def value_of(line):
    return line.split("=", 1)[1].split("//")[0].split(";")[0].strip()


def window_lines(text, window):
    """The key lines of the section [window] of a panel.cfg."""
    lines, inside = [], False
    for line in text.replace("\r\n", "\n").split("\n"):
        header = re.match(r"^\s*\[(.*)\]\s*$", line)
        if header:
            inside = header.group(1).strip().lower() == window.lower()
        elif inside and key_of(line):
            lines.append(line.strip())
    return lines


def window_key(lines, key):
    return next((value_of(line) for line in lines if key_of(line) == key), None)


def window_size(lines):
    size = window_key(lines, "size_mm")
    return tuple(int(v) for v in size.split(",")) if size else None


def gauge_boxes(lines, design):
    """{number: (name, x, y, width, height)} of a window's gaugeNN= lines; a
    line without width and height takes the gauge's design size."""
    boxes = {}
    for line in lines:
        number = re.match(r"^gauge(\d+)$", key_of(line))
        if not number:
            continue
        parts = [p.strip() for p in value_of(line).split(",")]
        x, y = int(parts[1]), int(parts[2])
        w, h = (int(parts[3]), int(parts[4])) if len(parts) >= 5 else design.get(parts[0], (0, 0))
        boxes[int(number.group(1))] = (parts[0], x, y, w, h)
    return boxes


def rescaled(box, old_size, new_size):
    """A kept gauge's box when its window's size_mm changes: x and width by
    the ratio of the widths, y and height by that of the heights, rounded."""
    fx, fy = new_size[0] / old_size[0], new_size[1] / old_size[1]
    name, x, y, w, h = box
    return (name,) + tuple(math.floor(v + 0.5) for v in (x * fx, y * fy, w * fx, h * fy))


def check_placed(what, boxes, size):
    """Every gauge of a window whole inside it, none over another, the
    gaugeNN= lines numbered from gauge00 without gaps."""
    outside = ["%s at %d, %d, %d x %d" % b for b in boxes.values()
               if b[1] < 0 or b[2] < 0 or b[3] <= 0 or b[4] <= 0 or b[1] + b[3] > size[0] or b[2] + b[4] > size[1]]
    check(not outside, "%s: every gauge inside the window's %d x %d (outside: %s)" % ((what,) + size + (outside,)))
    placed = list(boxes.values())
    over = ["%s and %s" % (a[0], b[0]) for i, a in enumerate(placed) for b in placed[i + 1:]
            if a[1] < b[1] + b[3] and b[1] < a[1] + a[3] and a[2] < b[2] + b[4] and b[2] < a[2] + a[4]]
    check(not over, "%s: no gauge over another (%s)" % (what, over))
    check(sorted(boxes) == list(range(len(boxes))), "%s: gaugeNN= lines numbered from gauge00 without gaps (%s)"
          % (what, sorted(boxes)))


# --- The install step's cases that the sample panel's lines do not cover

def own_picture_example(case):
    """The example of a window that keeps its own picture: (window, its
    lines as the aircraft comes, its lines with our gauges, the boxes of the
    empty holes it names), or None."""
    shown = window_blocks(case)
    if not check(len(shown) == 2 and shown[0][0] == shown[1][0],
                 "the example of a window with its own picture shows the window as it comes and with our gauges "
                 "(shows %s)" % [window for window, _ in shown]):
        return None
    (window, as_it_comes), (_, with_ours) = shown
    check(window_size(as_it_comes) == EXAMPLE_PICTURE and window_key(as_it_comes, "file"),
          "the example's window has a picture and is %d x %d (%s)" % (EXAMPLE_PICTURE + (as_it_comes,)))
    empty = [tuple(int(v) for v in m.groups())
             for m in re.finditer(r"empty hole\b.*?\bat\s+x (\d+), y (\d+), (\d+) wide and (\d+) high", case, re.S)]
    return window, as_it_comes, with_ours, empty


def own_picture_aircraft(example):
    """The example's aircraft folder: panel.cfg (the window as the readme
    shows it, written as a panel maker might) and its picture."""
    window, as_it_comes = example[:2]
    panel = ("; Own Panel Fighter, a panel of its own\r\n[Window Titles]\r\n%s=Main Panel\r\n\r\n[%s]\r\n"
             % (window, window) + "".join(line + "\r\n" for line in as_it_comes)
             + "position=7\r\nVisible=1\r\nident=MAIN_PANEL \r\n\r\n"
             + AIRCRAFT_PANEL[AIRCRAFT_PANEL.index("[Window01]"):])
    return {
        EXAMPLE_AIRCRAFT + "/panel/panel.cfg": panel.encode("ascii"),
        EXAMPLE_AIRCRAFT + "/panel/" + window_key(as_it_comes, "file"):
            plain_bitmap(*EXAMPLE_PICTURE, EXAMPLE_PANEL_RGB),
    }


def check_own_picture_install(example, own, installed, design):
    """The window after the install keeps its picture and size, our gauges
    in its holes (those of the aircraft's gauges they replace and the empty
    ones), each in its own and in its design shape, and the gauges it keeps
    rescaled as the readme says (by 1 when its size_mm stays)."""
    window, empty = example[0], example[3]
    before, after = window_lines(own, window), window_lines(installed, window)
    for key in ("file", "size_mm"):
        check(window_key(after, key) == window_key(before, key) and sum(key_of(l) == key for l in after) == 1,
              "the window with its own picture keeps its %s= (has %s)" % (key, [l for l in after if key_of(l) == key]))
    gunsight = lambda text: text[text.index("[Window01]"):]
    check(gunsight(installed) == gunsight(own), "the install leaves the example aircraft's other windows as they were")
    old_size, size = window_size(before), window_size(after)
    boxes, own_boxes = gauge_boxes(after, design), gauge_boxes(before, design)
    check_placed("the window with its own picture", boxes, size)
    ours = [b for b in boxes.values() if b[0].split("!")[0] in MODULES]
    kept = [b for b in boxes.values() if b[0].split("!")[0] not in MODULES]
    check(ours and kept, "the example puts our gauges in and keeps some of the aircraft's (ours %d, kept %d)"
          % (len(ours), len(kept)))
    for box in kept:
        was = [rescaled(b, old_size, size) for b in own_boxes.values() if b[0] == box[0]]
        check(box in was, "the kept %s is its own line rescaled from %s to %s: %s (is %s)"
              % (box[0], old_size, size, was, box))
    for name, x, y, w, h in ours:
        check(name in design, "%s is a gauge of section 3 with a design size" % name)
        dw, dh = design.get(name, (w, h))
        check(abs((w / h) / (dw / dh) - 1) <= SHAPE_TOLERANCE,
              "%s keeps its design shape %d x %d within %d%% (is %d x %d)"
              % (name, dw, dh, SHAPE_TOLERANCE * 100, w, h))
    holes = [b[1:] for b in own_boxes.values() if b not in kept] + empty
    filled = [[hole for hole in holes if hole[0] <= b[1] and hole[1] <= b[2] and b[1] + b[3] <= hole[0] + hole[2]
               and b[2] + b[4] <= hole[1] + hole[3]] for b in ours]
    check(all(len(f) == 1 for f in filled) and len({f[0] for f in filled if f}) == len(ours),
          "each of our gauges in a hole of its own, of the replaced gauges' and the empty ones %s (%s)"
          % (holes, list(zip([b[0] for b in ours], filled))))


def check_own_picture_drawn(native, panel_cfg, window, gauges, out):
    """The panel host draws the window with its own picture at the
    picture's size, the picture's panel colour where no gauge is and our
    gauges drawn over it; the aircraft's own gauge file is not there, so it
    runs without --strict and names what it misses."""
    run = subprocess.run([os.path.join(native, "previewer", "valdane-preview"), "--panel", panel_cfg,
                          "--modules", gauges, "--out", out], capture_output=True, text=True)
    if not check(run.returncode == 0 and os.path.exists(out),
                 "the panel host draws the window with its own picture:\n" + run.stderr):
        return
    with open(panel_cfg, "rb") as f:
        boxes = gauge_boxes(window_lines(f.read().decode("ascii"), window), {}).values()
    missing = sorted({b[0].split("!")[0] for b in boxes} - set(MODULES))
    check(all(module in run.stderr for module in missing), "the panel host names the missing %s:\n%s"
          % (missing, run.stderr))
    with open(out, "rb") as f:
        width, height, pixel = png_pixels(f.read())
    check((width, height) == EXAMPLE_PICTURE, "the window with its own picture is drawn at its %d x %d (is %d x %d)"
          % (EXAMPLE_PICTURE + (width, height)))
    free = next((x, y) for y in range(0, height, 16) for x in range(0, width, 16)
                if not any(b[1] <= x < b[1] + b[3] and b[2] <= y < b[2] + b[4] for b in boxes))
    check(pixel(*free)[:3] == EXAMPLE_PANEL_RGB, "the picture's panel colour at %d, %d, where no gauge is (reads %s)"
          % (free + (pixel(*free),)))
    for name, x, y, w, h in boxes:
        if name.split("!")[0] in MODULES:
            centre = (x + w // 2, y + h // 2)
            check(pixel(*centre)[:3] != EXAMPLE_PANEL_RGB, "%s drawn over the picture at %d, %d" % ((name,) + centre))


def check_kept_rescale(case, example, own, whole_panel_blocks, design):
    """The rescaling example, applied: the example's window takes the whole
    panel and keeps the gauge the readme keeps, rescaled by the new width
    over the old for x and width and the new height over the old for y and
    height; every factor the readme writes is right."""
    window, as_it_comes = example[:2]
    sizes = re.search(r"size_mm=(\d+),(\d+)\s+becomes\s+size_mm=(\d+),(\d+)", case)
    moved = re.search(r"(gauge\d+=[^\n]*?)\s+becomes\s+(gauge\d+=[^\n]*)", case)
    if not check(sizes and moved and window in whole_panel_blocks,
                 "the rescaling example gives the window's sizes and a kept line before and after"):
        return
    old_size = tuple(int(v) for v in sizes.group(1, 2))
    new_size = tuple(int(v) for v in sizes.group(3, 4))
    check(old_size == window_size(as_it_comes) and new_size == window_size(whole_panel_blocks[window]),
          "the rescaling example goes from the example window's size to the whole panel's (%s to %s)"
          % (old_size, new_size))
    check(moved.group(1).strip() in as_it_comes, "the rescaling example keeps one of the example window's own lines")
    kept_line = moved.group(2).strip()
    whole = edit_panel(own, {window: whole_panel_blocks[window] + [kept_line]})
    boxes = gauge_boxes(window_lines(whole, window), design)
    check_placed("the window taking the whole panel with a kept gauge", boxes, new_size)
    before = gauge_boxes([moved.group(1).strip()], design)
    after = gauge_boxes([kept_line], design)
    if before and after:
        expected = rescaled(next(iter(before.values())), old_size, new_size)
        check(next(iter(after.values())) == expected, "the kept gauge is rescaled by %d/%d for x and width and %d/%d "
              "for y and height: %s (is %s)"
              % (new_size[0], old_size[0], new_size[1], old_size[1], expected, kept_line))
        one_factor = re.search(r"land at y (\d+), below the window's (\d+)", case)
        y = next(iter(before.values()))[2]
        check(one_factor and int(one_factor.group(1)) == math.floor(y * new_size[0] / old_size[0] + 0.5)
              and int(one_factor.group(2)) == new_size[1] and int(one_factor.group(1)) > new_size[1],
              "the rescaling example says where one factor for both would put the gauge, below the window")
    factors = re.findall(r"times\s+(\d+)\s*/\s*(\d+)\s*=\s*(\d+\.\d+)", case)
    check(sorted((int(a), int(b)) for a, b, _ in factors) == sorted(zip(new_size, old_size)),
          "the rescaling example's factors are new over old width and height (%s)" % factors)


def check_worked_sums(text, design):
    """Every sum the text works out is right to the places it writes, and
    every design size it quotes from section 3 is the table's."""
    for written, value, places, what in worked_sums(text):
        check(abs(written - value) <= 0.5 * 10 ** -places, "the readme works out %s (is %.4f)" % (what, value))
    for m in re.finditer(r"The (\w+) is (\d+) x (\d+) \(section 3\)", text):
        sizes = [size for name, size in design.items() if name.split("!")[1].lower() == m.group(1).lower()]
        check(sizes == [(int(m.group(2)), int(m.group(3)))],
              "the readme quotes the %s's design size as section 3 gives it (%s)" % (m.group(1), sizes))


# --- The install

def read_tree(folder):
    tree = {}
    for dirpath, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                tree[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return tree


def write_tree(folder, tree):
    for name, data in tree.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def edit_panel(text, blocks):
    """panel.cfg with each named window's size_mm= and gaugeNN= lines, and
    any other key the readme's lines set, replaced by the readme's, every
    other line kept."""
    out = []
    window = None
    pending = []

    def close_window():
        nonlocal pending
        # The new lines go at the end of the window, before its blank lines.
        trailing = []
        while out and out[-1] == "":
            trailing.append(out.pop())
        out.extend(pending)
        out.extend(trailing)
        pending = []

    for line in text.split("\r\n"):
        header = re.match(r"^\[(.*)\]$", line.strip())
        if header:
            close_window()
            window = header.group(1)
            pending = list(blocks.get(window, []))
        elif window in blocks and re.match(r"^(size_mm|gauge\d+)\s*=", line.strip(), re.I):
            continue
        elif window in blocks and key_of(line) in {key_of(l) for l in blocks[window]}:
            continue
        out.append(line)
    close_window()
    return "\r\n".join(out)


def panel_modules(text):
    """The modules named by the gauge lines of the visible windows."""
    modules = set()
    for block in re.split(r"^\[", text, flags=re.M)[1:]:
        visible = not re.search(r"^visible\s*=\s*0", block, re.M | re.I)
        if visible and block.lower().startswith("window") and not block.lower().startswith("window titles"):
            modules |= set(re.findall(r"^gauge\d+\s*=\s*([^!\s]+)!", block, re.M | re.I))
    return modules


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--canopy-driver", required=True)
    parser.add_argument("--no-wine", action="store_true", help="leave out the canopy tool's run under Wine")
    args = parser.parse_args()

    with open(os.path.join(args.native, "generated", "valdane_version.h")) as f:
        version = re.search(r'VALDANE_VERSION_STRING "([^"]+)"', f.read()).group(1)
    print("-- Valdane %s" % version, flush=True)

    # The archive
    archives = sorted(n for n in os.listdir(args.dist) if n.startswith("Valdane-") and n.endswith(".zip"))
    check(archives == ["Valdane-%s.zip" % version],
          "dist holds one archive, named for the project version %s (holds %s)" % (version, archives))
    archive = os.path.join(args.dist, "Valdane-%s.zip" % version)
    if not os.path.exists(archive):
        return
    with zipfile.ZipFile(archive) as z:
        infos = z.infolist()
        files = {i.filename: z.read(i) for i in infos}
    check(set(files) == ARCHIVE_FILES, "the archive holds %s (holds %s)" % (sorted(ARCHIVE_FILES), sorted(files)))
    check(len({i.date_time for i in infos}) == 1, "every file in the archive has the same time")
    check(all((i.external_attr >> 16) == 0o100644 for i in infos), "every file in the archive is a plain 644 file")
    check([i.filename for i in infos] == sorted(i.filename for i in infos), "the archive's files in sorted order")
    check(all(not i.extra for i in infos), "no extra fields (owners, times) in the archive")

    for name in ("readme.txt", "Valdane_sample_panel.cfg"):
        data = files.get(name, b"")
        check(data and all(b < 0x80 for b in data), name + ": plain ASCII")
        check(data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"),
              name + ": every line ends with CR LF")
    readme = files.get("readme.txt", b"").decode("ascii", "replace").replace("\r\n", "\n")
    long_lines = [l for l in readme.splitlines() if len(l) > 78]
    check(not long_lines, "readme.txt: lines fit 78 columns (%s)" % long_lines[:2])

    # One version everywhere
    check(readme.startswith("VALDANE %s - " % version), "readme.txt: its title names version " + version)
    check("This is Valdane %s." % version in readme, "readme.txt: its version section names " + version)
    changes = re.search(r"^Changes, newest first:\n\n  (\S+)", readme, re.M)
    check(changes and changes.group(1) == version, "readme.txt: the newest change is version " + version)
    major, minor, patch = (int(p) for p in version.split("."))
    for name in BINARIES:
        found = version_resource(files.get(name, b""))
        if not check(found is not None, name + ": a version resource"):
            continue
        fixed, strings = found
        check(fixed == (major << 16 | minor, patch << 16, major << 16 | minor, patch << 16),
              "%s: file and product version %s.0 (is %08x %08x %08x %08x)" % ((name, version) + fixed))
        for key in ("FileVersion", "ProductVersion"):
            check(strings.get(key) == version, "%s: %s \"%s\" (is %r)" % (name, key, version, strings.get(key)))

    # A simulator folder, then the install steps as the readme gives them:
    # the first aircraft takes the whole panel, the second keeps its own
    # picture as the readme's example does.
    cases = install_step_cases(readme)
    design = readme_design_sizes(readme)
    example = own_picture_example(cases["b"])
    work = os.path.join(ROOT, "build", "install-test")
    shutil.rmtree(work, ignore_errors=True)
    simulator = os.path.join(work, "simulator")
    write_tree(simulator, dict(FAKE_SIMULATOR, **(own_picture_aircraft(example) if example else {})))
    before = read_tree(simulator)
    roots = {"simulator": simulator, "aircraft": os.path.join(simulator, AIRCRAFT)}

    places = readme_places(readme)
    check(sorted(p[0] for p in places) == sorted(BINARIES),
          "the readme places each program file of the archive (places %s)" % places)
    for name, base, folder in places:
        check(name in files, "the readme places %s, which the archive holds" % name)
        write_tree(os.path.join(roots[base], folder), {os.path.basename(name): files.get(name, b"")})

    panel_cfg = os.path.join(roots["aircraft"], "panel", "panel.cfg")
    backup = re.search(r"copy\s+<aircraft>\\panel\\panel\.cfg\s+to\s+<aircraft>\\panel\\(\S+)", readme)
    if not check(backup is not None, "the readme backs up panel.cfg"):
        return
    backup_cfg = os.path.join(os.path.dirname(panel_cfg), backup.group(1))
    check(backup.group(1) != "panel.cfg" and not os.path.exists(backup_cfg), "the backup takes a name of its own")
    shutil.copyfile(panel_cfg, backup_cfg)

    blocks = readme_window_blocks(cases["a"])
    sample = files.get("Valdane_sample_panel.cfg", b"").decode("ascii", "replace")
    check(list(blocks) == re.findall(r"^\[(Window\d\d)\]", sample, re.M),
          "the readme gives lines for each window of the sample panel (gives %s)" % list(blocks))
    gauge_lines = [l for b in blocks.values() for l in b if l.lower().startswith("gauge")]
    check(len(gauge_lines) == 30, "the readme's windows place the 30 gauges (place %d)" % len(gauge_lines))
    with open(panel_cfg, "rb") as f:
        own = f.read().decode("ascii")
    check(all("[%s]" % window in own for window in blocks), "the aircraft has each window the readme fills")
    with open(panel_cfg, "wb") as f:
        f.write(edit_panel(own, blocks).encode("ascii"))
    with open(panel_cfg, "rb") as f:
        installed = f.read().decode("ascii")
    gunsight = lambda text: text[text.index("[Window01]"):]
    check(gunsight(installed) == gunsight(own), "the install leaves the aircraft's other windows as they were")
    for kept in ("file=panel.bmp", "ident=MAIN_PANEL", "Window01=Gunsight"):
        check(kept + "\r\n" in installed, "the install keeps the aircraft's " + kept)

    check_worked_sums(readme[readme.index("Step 4."):readme.index("Step 5.")], design)
    if example:
        example_cfg = os.path.join(simulator, EXAMPLE_AIRCRAFT, "panel", "panel.cfg")
        example_backup = os.path.join(os.path.dirname(example_cfg), backup.group(1))
        shutil.copyfile(example_cfg, example_backup)
        with open(example_cfg, "rb") as f:
            example_own = f.read().decode("ascii")
        check_kept_rescale(cases["kept"], example, example_own, blocks, design)
        with open(example_cfg, "wb") as f:
            f.write(edit_panel(example_own, {example[0]: example[2]}).encode("ascii"))
        with open(example_cfg, "rb") as f:
            check_own_picture_install(example, example_own, f.read().decode("ascii"), design)

    # The panel drawn from the simulator's folder
    gauges = os.path.join(simulator, "Gauges")
    named = panel_modules(installed)
    check(named == set(MODULES), "the installed panel names the modules %s (names %s)" % (MODULES, sorted(named)))
    for module in sorted(named):
        gau = os.path.join(gauges, module + ".gau")
        if check(os.path.exists(gau), "%s.gau installed in the simulator's Gauges folder" % module):
            with open(gau, "rb") as f:
                check(f.read() == files.get("Gauges/%s.gau" % module), module + ".gau is the archive's")
        shutil.copyfile(os.path.join(args.native, module + ".so"), os.path.join(gauges, module + ".so"))
    drawn = os.path.join(work, "installed-panel.png")
    run = subprocess.run([os.path.join(args.native, "previewer", "valdane-preview"), "--strict", "--panel",
                          panel_cfg, "--modules", gauges, "--out", drawn], capture_output=True, text=True)
    if not check(run.returncode == 0, "the panel host draws the installed panel, every gauge found:\n" + run.stderr):
        return
    with open(drawn, "rb") as f:
        check(f.read() == files.get("preview.png"), "the installed panel draws exactly the archive's preview.png")
    check_preview_colours(files.get("preview.png"))
    if example:
        check_own_picture_drawn(args.native, example_cfg, example[0], gauges, os.path.join(work, "example-panel.png"))
    for module in named:
        os.remove(os.path.join(gauges, module + ".so"))

    # The installed viewer under Wine, as the readme starts it: the aircraft's
    # panel.cfg alone, the modules found in the simulator's Gauges folder.
    viewer = next((os.path.join(roots[base], folder, "valdane-preview.exe")
                   for name, base, folder in places if name == "valdane-preview.exe"), "")
    if viewer and not args.no_wine:
        viewer_png = os.path.join(work, "viewer-panel.png")
        run = subprocess.run([os.path.join(ROOT, "scripts", "wine-run.sh"), os.path.relpath(viewer), "--strict",
                              "--panel", os.path.relpath(panel_cfg), "--out", os.path.relpath(viewer_png)],
                             capture_output=True, text=True)
        if check(run.returncode == 0 and os.path.exists(viewer_png),
                 "the installed viewer draws the installed panel under Wine, every gauge found:\n" + run.stderr):
            with open(viewer_png, "rb") as f:
                check_viewer_picture(f.read(), files.get("preview.png"))

    # The canopy tool, where the readme put it, started there
    tool = next((os.path.join(roots[base], folder, "valdanecanopy.exe")
                 for name, base, folder in places if name == "valdanecanopy.exe"), "")
    in_texture = check(os.path.exists(os.path.join(os.path.dirname(tool), "canopy_t.bmp")),
                       "the readme puts the canopy tool beside the aircraft's canopy_t.bmp")
    if in_texture and not args.no_wine:
        run = subprocess.run([os.path.join(ROOT, "scripts", "wine-run.sh"), args.canopy_driver, "--in-place",
                              os.path.relpath(tool)], capture_output=True, text=True)
        print(run.stdout + run.stderr, end="", flush=True)
        check(run.returncode == 0, "the installed canopy tool switches the reflections off and on under Wine")

    # The uninstall steps: each installed file named, the backup put back
    uninstall = section(readme, "Uninstalling")
    for name, base, folder in places:
        check(os.path.basename(name) in uninstall, "the uninstall steps remove " + os.path.basename(name))
        os.remove(os.path.join(roots[base], folder, os.path.basename(name)))
    check(re.search(r"rename\s+%s\s+to\s+panel\.cfg" % re.escape(backup.group(1)), uninstall) is not None,
          "the uninstall steps put %s back as panel.cfg" % backup.group(1))
    os.replace(backup_cfg, panel_cfg)
    if example:
        os.replace(example_backup, example_cfg)
    after = read_tree(simulator)
    check(after == before, "after the uninstall the simulator's folder is as it was (differs in %s)" %
          sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k)))


if __name__ == "__main__":
    try:
        main()
    except Exception:  # a malformed archive or readme is a failure, not a crash
        check(False, traceback.format_exc())
    print("install: %d passed, %d failed" % (passed, failed))
    sys.exit(0 if failed == 0 else 1)
