#!/usr/bin/env python3
"""Writes seed inputs for the gauge module fuzzers from the gauges' edge cases.

The encoding mirrors module_fuzzer.cpp: one operation byte, then its fields,
little-endian. Usage: make_seeds.py OUT_DIR (writes OUT_DIR/valdane and
OUT_DIR/pr_valdane_wep), run from the source tree, which also gives the
panel host's fuzzers their seeds: the sample panel.cfg in the forms Windows
editors save it in (OUT_DIR/panel_config), those forms and a few odd ones
followed by edit choices (OUT_DIR/layout_document), and every committed
bitmap as a module's table holds it (OUT_DIR/bitmap).
"""
import glob
import os
import struct
import sys

OP_SET, OP_CALLBACK, OP_UPDATE, OP_MOUSE, OP_CHAIN, OP_HEIGHT, OP_ROUTINE = range(7)

# Gauge table order of the main module, and its areas with handlers in order.
VALDANE = ["Accelerometer", "Attitude", "Altimeter", "Airspeed", "Ammeter", "Clock", "Compass", "Fuel_Quantity",
           "Fuel_Quantity2", "Fuel_Pressure_Warning", "Gear_Indicator", "Generator_Warning", "Magneto_Switch",
           "Starter_Switch", "Start_Isolate", "Trim_Indicator", "Timer", "Turn", "Tachometer", "Boost",
           "Oil_Temperature", "Oil_Pressure", "Radiator_Temperature", "Voltmeter", "VSI", "Throttle"]
AREAS = ["knob_down", "knob_up", "fuel_press", "gear_blind", "starter_cover", "starter_button", "timer_start",
         "timer_reset", "mixture", "prop", "throttle"]


def set_value(token, value):
    return bytes([OP_SET]) + struct.pack("<I", 0x80000000 | token) + bytes([7]) + struct.pack("<d", value)


def callback(gauge, service):
    return bytes([OP_CALLBACK, VALDANE.index(gauge)]) + struct.pack("<II", service, 0)


def update(gauge):
    return bytes([OP_UPDATE, VALDANE.index(gauge)])


def mouse(area, x=0, y=0):
    return bytes([OP_MOUSE, AREAS.index(area)]) + struct.pack("<ii", x, y) + bytes([0]) + struct.pack("<I", 0)


def height(h):
    return bytes([OP_HEIGHT]) + struct.pack("<i", h)


def frame(gauge):
    return callback(gauge, 6) + update(gauge)


def valdane_seeds():
    seeds = {}
    seeds["altimeter_limits"] = frame("Altimeter") + mouse("knob_down") * 66 + frame("Altimeter") + \
        mouse("knob_up") * 140 + frame("Altimeter")
    seeds["drums"] = b"".join(set_value(75, v) + update("Altimeter") for v in (1013, 1013.5, 999.9, 960, 970, 0))
    lamps = b""
    for engine, fuel in ((1, 1049.9), (1, 1050), (0, 0), (0.5, 0)):
        lamps += set_value(406, engine) + set_value(425, fuel)
        lamps += frame("Fuel_Pressure_Warning") + frame("Start_Isolate")
    for current, warning in ((-0.001, 0), (0, 0), (0, 0.001)):
        lamps += set_value(352, current) + set_value(405, warning) + frame("Generator_Warning")
    seeds["lamps"] = lamps
    gear = callback("Gear_Indicator", 2) + set_value(333, 16383) + set_value(334, 16383)
    gear += frame("Gear_Indicator") * 2 + mouse("gear_blind") + frame("Gear_Indicator") * 2
    gear += set_value(334, 16372) + frame("Gear_Indicator") * 2
    seeds["gear"] = gear
    starter = callback("Starter_Switch", 4) + set_value(406, 0) + mouse("starter_cover") + mouse("starter_button")
    starter += set_value(406, 1) + update("Starter_Switch") + mouse("starter_button") + set_value(406, 0.5)
    starter += mouse("starter_cover") + update("Starter_Switch")
    seeds["starter"] = starter
    throttle = callback("Throttle", 2) + height(243)
    for y in (-5, 0, 1, 10, 80, 150, 158, 159, 161, 162, 185, -2**31, 2**31 - 1):
        throttle += mouse("mixture", 0, y) + mouse("prop", 0, y) + mouse("throttle", 0, y)
    throttle += height(0) + mouse("throttle", 0, 10) + height(-1) + mouse("mixture", 0, 10)
    seeds["throttle"] = throttle
    timer = mouse("timer_start")
    for second in range(125):
        timer += set_value(5, second % 60) + frame("Timer")
    timer += mouse("timer_reset") + frame("Timer")
    seeds["timer"] = timer
    fuel = set_value(385, 24) + mouse("fuel_press") + update("Fuel_Quantity2") * 10 + mouse("fuel_press")
    fuel += update("Fuel_Quantity2") * 21
    seeds["press_to_read"] = fuel
    odd = b"".join(set_value(t, v) for t in (61, 65, 74, 75, 78, 80, 81, 351, 352, 390, 391, 416, 417, 418)
                   for v in (float("nan"), float("inf"), -float("inf"), 1e300, -1e300, 5e-324))
    seeds["non_numeric"] = odd + b"".join(frame(g) for g in VALDANE)
    return seeds


def variant_seeds():
    seeds = {}
    body = b""
    for token, values in ((409, (279.99, 280, 281, 10000, -1, float("nan"))),
                          (332, (16382, 16383, 16384, float("inf"))),
                          (783, (-0.35, 0, 0.35, 1e9)), (305, (-1, 0, 0.1, 57.7, 115.4, 500))):
        for v in values:
            body += set_value(token, v) + bytes([OP_UPDATE, 0]) + bytes([OP_UPDATE, 1]) + bytes([OP_UPDATE, 2])
            body += bytes([OP_UPDATE, 3])
    seeds["thresholds"] = body
    return seeds


def panel_config_seeds():
    with open("previewer/panel.cfg", "rb") as f:
        sample = f.read()
    crlf = sample.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return {"sample": sample, "bom_crlf": b"\xef\xbb\xbf" + crlf,
            "limits": b"[Window00]\nsize_mm=16384,16384\ngauge00=Valdane!Clock, -16384, 16384, 16384, 1\n"
                      b"gauge01=Valdane!VSI, 2147483600, 0\nsize_mm=0,-1\n[Window01\nvisible=0\n"}


def layout_document_seeds():
    """A file's length, the file, then the bytes the edits are chosen from
    (layout_document_fuzzer.cpp): every byte value once, so that each kind
    of edit, undo and redo comes up."""
    files = dict(panel_config_seeds())
    files["tabs_case_and_comments"] = (b"  [ WINDOW00 ]  ; main\n Size_Mm \t=\t 640 , 480 \n"
                                       b"GAUGE00   =   Valdane!Airspeed ,10 ,  20,\t139 , 139\t// asi\n"
                                       b"\tgAuGe01= Valdane!Clock ,\t5\t,6 ,70   ;clock\n[Window Titles]\nWindow00=Main")
    files["mixed_line_ends"] = b"[Window00]\r\nsize_mm=640,480\ngauge00=Valdane!VSI,1,1\r\ngauge01=Valdane!Turn,2,2"
    files["empty"] = b""
    choices = bytes(range(256))
    return {name: struct.pack("<I", len(data)) + data + choices for name, data in files.items()}


def bitmap_seeds():
    seeds = {}
    for path in sorted(glob.glob("resources/*/*.bmp")):
        with open(path, "rb") as f:
            data = f.read()
        # Without the 14-byte file header, as the module's bitmap table holds it.
        seeds[path.replace("/", "_")] = data[14:]
    return seeds


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    out = sys.argv[1]
    write(os.path.join(out, "valdane"), valdane_seeds())
    write(os.path.join(out, "pr_valdane_wep"), variant_seeds())
    write(os.path.join(out, "panel_config"), panel_config_seeds())
    write(os.path.join(out, "layout_document"), layout_document_seeds())
    write(os.path.join(out, "bitmap"), bitmap_seeds())
