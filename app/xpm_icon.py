#!/usr/bin/env python3
"""Writes the window's 16 x 16 icon, kept as XPM lines in the layout's source,
as a Windows .ico file for kelbrin.exe's resources:

    xpm_icon.py LAYOUT.cpp ARRAY_NAME OUT.ico
"""
import re
import struct
import sys


def xpm_lines(source, name):
    body = re.search(re.escape(name) + r"\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not body:
        sys.exit(f"xpm_icon.py: no array {name}")
    return re.findall(r'"((?:[^"\\]|\\.)*)"', body.group(1))


def main():
    source, name, out = sys.argv[1:4]
    lines = xpm_lines(open(source, encoding="utf-8").read(), name)
    width, height, colours, per_pixel = map(int, lines[0].split()[:4])
    if per_pixel != 1 or len(lines) != 1 + colours + height:
        sys.exit("xpm_icon.py: not a one-character-a-pixel XPM")
    table = {}
    for line in lines[1:1 + colours]:
        value = line[1:].split()[-1]
        table[line[0]] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = lines[1 + colours:]
    # Bottom row first, BGRA, then the AND mask (1: transparent), rows padded to 32 bits.
    pixels = b""
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, c in enumerate(row):
            rgb = table[c]
            pixels += struct.pack("<BBBB", 0, 0, 0, 0) if rgb is None else struct.pack(
                "<BBBB", rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0xFF)
            bits |= (1 if rgb is None else 0) << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), 22)
    with open(out, "wb") as f:
        f.write(directory + image)


main()
