#!/usr/bin/env python3
"""Draws the UI showcase's sprites (a nine-slice panel, a ring, a knob) as PNG files.

Run from the repository root: python3 tools/ui-viewer/make_showcase_sprites.py
Only the standard library is used (zlib + struct PNG writing).
"""
import math
import os
import struct
import zlib

OUT = os.path.join("assets", "Resources", "Sprites", "Showcase")


def write_png(path, w, h, pixel):
    rows = []
    for y in range(h):  # PNG rows run top to bottom
        row = bytearray([0])
        for x in range(w):
            row += bytes(pixel(x + 0.5, h - y - 0.5))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp01(v):
    return max(0.0, min(1.0, v))


def rounded_box_distance(x, y, w, h, r):
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def panel(x, y):
    # White rounded box with a 4-pixel darker rim; corners 20 px, so the border is 24 px.
    d = rounded_box_distance(x, y, 64, 64, 20)
    a = clamp01(0.5 - d)
    rim = clamp01(d + 4.5)
    v = int(255 - 90 * rim)
    return (v, v, v, int(255 * a))


def ring(x, y):
    # A thick ring: filled between radius 88 and 124 of a 256 px square.
    d = math.hypot(x - 128, y - 128)
    a = clamp01(124.5 - d) * clamp01(d - 87.5)
    return (255, 255, 255, int(255 * a))


def knob(x, y):
    d = math.hypot(x - 32, y - 32)
    a = clamp01(30.5 - d)
    shade = int(255 - 40 * clamp01((d - 22) / 8))
    return (shade, shade, shade, int(255 * a))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "Panel.png"), 64, 64, panel)
    write_png(os.path.join(OUT, "Ring.png"), 256, 256, ring)
    write_png(os.path.join(OUT, "Knob.png"), 64, 64, knob)
    with open(os.path.join(OUT, "Panel.sprite.json"), "w") as f:
        f.write('{"border": [24, 24, 24, 24]}\n')
