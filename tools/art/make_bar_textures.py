#!/usr/bin/env python3
"""Writes the surface textures of the bar skins as SVG sources under
tools/art/svg/Materials/HorizontalBar/ (render.sh makes the PNGs the materials load).

A bar is the builtin cylinder lying along X: texture u runs around it, v along its 3 world unit
length, so a texture here is narrow (around) and tall (along). Every pattern repeats across the
width, so the seam around the bar does not show. The same run always writes the same bytes.
"""

import math

from svgkit import Linear, Svg, detailed, hexc, mix, polygon, rrect, svg_path, vband

W, H = 32, 256  # u around, v along, pixels


def wood(c):
    light, dark = hexc("C98B52"), hexc("8E5730")
    # Six grain lines around, wandering a little from side to side along the bar; each drawn at
    # both seams' sides so the repeat stays whole.
    def line(k):
        return lambda y: (k + 0.25 - (1.6 * math.sin(y / H * 19) + 0.7 * math.sin(y / H * 47))
                          / (2 * math.pi)) * W / 6
    lines = [(vband(line(k), -4, H + 4, 2.4), mix(light, dark, 0.8)) for k in range(-2, 9)]
    c.fill(detailed(mix(light, dark, 0.15), lines))


def bamboo(c):
    base, pale, node = hexc("8CCB4E"), hexc("C4E67E"), hexc("5E9A2E")
    # Three pale stripes around, then a darker node ring at each of the six segments' joints.
    stops = [(i / 24, mix(base, pale, 0.35 + 0.35 * math.sin(i / 24 * 2 * math.pi * 3)))
             for i in range(25)]
    joints = [(rrect(0, H / 6 * (k - 0.03), W, H / 6 * (k + 0.05)), node) for k in range(7)]
    c.fill(detailed(Linear(0, 0, W, 0, stops), joints))


def candy(c):
    # Two red stripes around, winding 16 times along: a barber-pole spiral (x + y steps of 16).
    stripes = [(polygon([(x, 0), (x + 8, 0), (x + 8 - H, H), (x - H, H)]), hexc("EE3B4A"))
               for x in range(4, W + H + 16, 16)]
    c.fill(detailed(hexc("FFF7F2"), stripes))


def rainbow(c):
    bands = ["FF4D5E", "FF9A3C", "FFD93D", "5FD068", "4DA3FF", "9B6CF0"]
    h = H / len(bands)
    c.fill(detailed(hexc(bands[0]), [(rrect(0, i * h, W, min(H, (i + 1) * h + 0.5)), hexc(b))
                                     for i, b in enumerate(bands)]))


if __name__ == "__main__":
    total = 0
    for name, fn in (("Tex_Wood", wood), ("Tex_Bamboo", bamboo), ("Tex_Candy", candy),
                     ("Tex_Rainbow", rainbow)):
        c = Svg(W, H)
        fn(c)
        total += c.save(svg_path("Materials/HorizontalBar/" + name))
    print(f"bar textures: {total} bytes of SVG")
