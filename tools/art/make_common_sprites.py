#!/usr/bin/env python3
"""Writes the play screens' shared UI sprites as SVG sources under tools/art/svg/Sprites/UI/Common/
and, for the nine-sliced ones, their borders as <name>.sprite.json beside the PNG in
assets/Resources/Sprites/UI/Common/ (render.sh makes the PNGs).

Same look as the shop sprites: flat bright shapes, dark ink outlines, transparent around. A sliced
sprite keeps everything that is not flat colour within its border, so its middle stretches plain.

  Button_Green, Button_Blue, Button_Orange, Button_Grey  96x96  border 24  rounded button, lip below
  Panel_White            96x96  border 24      white rounded panel
  Pill_NoThanks         128x48  border 24,22   small grey pill for a text-free "no thanks"
  Coin, Key              64x64                 counters' icons
  Gauge_Track, Gauge_Fill 64x32 border 16,15   a gauge: the fill fits the track's inside exactly
  Slider_Track, Slider_Fill 64x32 border 16,15 the slider's rail and its filled part, the same way
  Slider_Knob            48x48                 the slider's handle
  StageMarker_Done, StageMarker_Current, StageMarker_Next, GoalMarker  48x48  stage progress
  Icon_Close, Icon_Play  64x64                 a red round close button, a white play triangle

Usage: make_common_sprites.py
"""

import json
import os

from make_effect_sprites import coin
from svgkit import (HERE, Svg, Union, capsule, circle, clear_folder, ellipse, hexc,
                    polygon, ring, rrect, shade, svg_path, vshade, with_alpha)

INK = hexc("2B2D42")
WHITE = hexc("FFFFFF")
GOLD = hexc("FFC83D")
ASSETS = os.path.join(HERE, "..", "..", "assets", "Resources")

BUTTONS = {"Green": hexc("5FD068"), "Blue": hexc("4DA3FF"), "Orange": hexc("FF9A3C"),
           "Grey": hexc("B8C0CC")}


def rounded(c, x0, y0, x1, y1, r, color, lip=8, ink=4):
    """A rounded body with an ink outline, a darker lip along its bottom and a shine along its
    top: the button look. Only the corners and the top and bottom strips vary."""
    body = rrect(x0, y0, x1, y1, r)
    c.paint(body.grow(ink), INK)
    c.paint(body, shade(color, -0.22))
    c.paint(rrect(x0, y0, x1, y1 - lip, r), color)
    c.paint(capsule(x0 + r, y0 + 7, x1 - r, y0 + 7, 3), with_alpha(WHITE, 0.45))


def button(color):
    return lambda c: rounded(c, 5, 5, 91, 91, 19, color)


def panel_white(c):
    rounded(c, 5, 5, 91, 91, 20, WHITE, lip=6)


def pill_no_thanks(c):
    rounded(c, 5, 5, 123, 43, 19, hexc("B8C0CC"), lip=6)


def coin_small(c):
    coin(c, 32, 32, 0.5)


def key(c):
    bow = ring(21, 21, 11, 9)
    shaft = capsule(29, 29, 55, 55, 4.5)
    teeth = capsule(44, 44, 37, 51, 3.5) | capsule(52, 52, 46, 58, 3.5)
    whole = Union([bow, shaft, teeth])
    c.paint(whole.grow(3), INK)
    c.paint(whole, vshade(GOLD, 8, 60, 0.35, -0.25))
    c.paint(capsule(14, 16, 19, 11, 1.8), with_alpha(WHITE, 0.8))  # shine on the bow


def track(c):
    """A pill rail: ink outline, dark inside with a shadow under its top edge."""
    c.paint(rrect(0.5, 0.5, 63.5, 31.5, 15.5), INK)
    c.paint(rrect(3, 3, 61, 29, 13), hexc("4A5068"))
    c.paint(rrect(3, 3, 61, 29, 13) & rrect(0, 0, 64, 9), hexc("3A3F55"))


def fill(color):
    """The part of a rail that is filled: the same pill as the rail's inside, so at a full value
    its round ends lie exactly on the rail's and no rail shows at either end."""
    def draw(c):
        pill = rrect(3, 3, 61, 29, 13)
        c.paint(pill, vshade(color, 3, 29, 0.25, -0.2))
        c.paint(capsule(13, 10, 51, 10, 2.5), with_alpha(WHITE, 0.5))
    return draw


def knob(c):
    c.paint(ellipse(24, 42, 16, 4), with_alpha(INK, 0.25), soft=4)
    c.paint(circle(24, 22, 17).grow(4), INK)
    c.paint(circle(24, 22, 17), vshade(WHITE, 5, 39, 0.0, -0.15))
    c.paint(circle(24, 22, 7), hexc("4DA3FF"))


def marker(color, r=18):
    def draw(c, inner=None):
        c.paint(circle(24, 24, r).grow(3), INK)
        c.paint(circle(24, 24, r), vshade(color, 24 - r, 24 + r, 0.25, -0.2))
        if inner:
            inner(c)
    return draw


def marker_done(c):
    tick = capsule(15, 24, 21, 30, 3) | capsule(21, 30, 33, 17, 3)
    marker(hexc("5FD068"))(c, lambda c: c.paint(tick, WHITE))


def marker_current(c):
    c.paint(circle(24, 24, 22), with_alpha(GOLD, 0.45), soft=4)  # glow: the stage being played
    marker(hexc("FF9A3C"), 19)(c, lambda c: (c.paint(circle(24, 24, 11), WHITE),
                                             c.paint(circle(24, 24, 6), hexc("FF9A3C"))))


def marker_next(c):
    marker(hexc("C9D0DA"), 14)(c, lambda c: c.paint(circle(24, 24, 5), hexc("9AA4B2")))


def goal_marker(c):
    """A toilet on a gold badge: the stage's goal."""
    marker(GOLD, 21)(c)
    tank = rrect(17, 9, 31, 20, 3)
    seat = rrect(12, 20, 36, 24, 2)
    bowl = ellipse(24, 24, 11, 8) & rrect(12, 23, 36, 33)
    foot = polygon([(20, 30), (28, 30), (30, 39), (18, 39)])
    toilet = Union([tank, seat, bowl, foot])
    c.paint(toilet.grow(2), INK)
    c.paint(toilet, WHITE)
    c.paint(seat, hexc("DCE3EA"))


def icon_close(c):
    c.paint(circle(32, 32, 26).grow(4), INK)
    c.paint(circle(32, 32, 26), hexc("FF5A5F"))
    c.paint(circle(32, 32, 26) & rrect(0, 50, 64, 64), shade(hexc("FF5A5F"), -0.2))
    cross = capsule(22, 22, 42, 42, 4.5) | capsule(42, 22, 22, 42, 4.5)
    c.paint(cross, WHITE)


def icon_play(c):
    tri = polygon([(22, 15), (49, 32), (22, 49)])
    c.paint(tri.grow(9), INK)
    c.paint(tri.grow(5), WHITE)


# name, width, height, nine-slice border (left, bottom, right, top) or None, draw
SPRITES = [(f"Button_{n}", 96, 96, (24, 24, 24, 24), button(col)) for n, col in BUTTONS.items()] + [
    ("Panel_White", 96, 96, (24, 24, 24, 24), panel_white),
    ("Pill_NoThanks", 128, 48, (24, 22, 24, 22), pill_no_thanks),
    ("Coin", 64, 64, None, coin_small),
    ("Key", 64, 64, None, key),
    ("Gauge_Track", 64, 32, (16, 15, 16, 15), track),
    ("Gauge_Fill", 64, 32, (16, 15, 16, 15), fill(hexc("FFD93D"))),
    ("Slider_Track", 64, 32, (16, 15, 16, 15), track),
    ("Slider_Fill", 64, 32, (16, 15, 16, 15), fill(hexc("5FD068"))),
    ("Slider_Knob", 48, 48, None, knob),
    ("StageMarker_Done", 48, 48, None, marker_done),
    ("StageMarker_Current", 48, 48, None, marker_current),
    ("StageMarker_Next", 48, 48, None, marker_next),
    ("GoalMarker", 48, 48, None, goal_marker),
    ("Icon_Close", 64, 64, None, icon_close),
    ("Icon_Play", 64, 64, None, icon_play),
]


def main():
    clear_folder("Sprites/UI/Common")
    out = os.path.join(ASSETS, "Sprites", "UI", "Common")
    os.makedirs(out, exist_ok=True)
    for name, w, h, border, draw in SPRITES:
        c = Svg(w, h)
        draw(c)
        size = c.save(svg_path("Sprites/UI/Common/" + name))
        meta = os.path.join(out, name + ".sprite.json")
        if border:
            with open(meta, "w", encoding="utf-8") as f:
                f.write(json.dumps({"border": list(border)}) + "\n")
        elif os.path.exists(meta):
            os.remove(meta)
        print(f"{size:7d}  Common/{name}.svg  {w}x{h}" + (f"  border {border}" if border else ""))


if __name__ == "__main__":
    main()
