#!/usr/bin/env python3
"""Writes the surface textures of the bar skins into assets/Resources/Materials/HorizontalBar/.

A bar is the builtin cylinder lying along X: texture u runs around it, v along its 3 world unit
length, so a texture here is narrow (around) and tall (along). Run from anywhere; the output is
the same bytes every time.
"""

import math
import os

from pngkit import Canvas, clamp, hexc, mix

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources",
                   "Materials", "HorizontalBar")
W, H = 32, 256  # u around, v along


def texture(name, color_at):
    c = Canvas(W, H)
    c.fill(lambda x, y: color_at(x / W, y / H))
    return c.save(os.path.join(OUT, name + ".png"))


def wood(u, v):
    light, dark = hexc("C98B52"), hexc("8E5730")
    # Grain lines run along the bar (v), wandering a little from side to side.
    grain = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 6 + 1.6 * math.sin(v * 19) + 0.7 * math.sin(v * 47))
    return mix(light, dark, clamp((grain - 0.55) * 2.2))


def bamboo(u, v):
    base, pale, node = hexc("8CCB4E"), hexc("C4E67E"), hexc("5E9A2E")
    seg = (v * 6) % 1.0  # six segments along the bar
    c = mix(base, pale, 0.35 + 0.35 * math.sin(u * 2 * math.pi * 3))
    if seg < 0.05 or seg > 0.97:
        return node
    return c


def candy(u, v):
    # Two red stripes around, winding 16 times along: a barber-pole spiral, edges softened over
    # about a texel.
    t = (u * 2 + v * 16) % 1.0
    s = clamp((0.25 - abs(t - 0.5)) * 24 + 0.5)
    return mix(hexc("FFF7F2"), hexc("EE3B4A"), s)


def rainbow(u, v):
    bands = ["FF4D5E", "FF9A3C", "FFD93D", "5FD068", "4DA3FF", "9B6CF0"]
    i = min(int(v * len(bands)), len(bands) - 1)
    return hexc(bands[i])


if __name__ == "__main__":
    total = 0
    for name, fn in (("Tex_Wood", wood), ("Tex_Bamboo", bamboo), ("Tex_Candy", candy),
                     ("Tex_Rainbow", rainbow)):
        total += texture(name, fn)
    print(f"bar textures: {total} bytes")
