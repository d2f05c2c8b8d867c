#!/usr/bin/env python3
"""Draws the sprites of the pooled screen effects into assets/Resources/Sprites/UI/Effect/.

  Coin.png  128x128  the coin that flies into the coin counter: a gold disc with a rim, a raised
                     star and a shine, dark ink outline, transparent around it

Same look as make_ui_sprites.py (flat bright shapes, ink outlines) and the same library. Python 3
standard library only; the same run always writes the same bytes. Usage: make_effect_sprites.py
"""

import os

from pngkit import Canvas, circle, ellipse, hexc, mix, ring, shade, star, with_alpha

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                    "Resources", "Sprites", "UI", "Effect")
INK = hexc("2B2D42")
GOLD = hexc("FFC83A")
RIM = hexc("E89B1C")


def coin(c):
    cx = cy = 64
    # Ink outline, then the rim, then the face lit from the top left.
    c.paint(circle(cx, cy, 60), INK)
    c.paint(circle(cx, cy, 55), RIM)

    def face(x, y):
        t = ((x - cx) * 0.6 + (y - cy)) / 90 + 0.5
        return mix(shade(GOLD, 0.25), shade(GOLD, -0.12), max(0.0, min(1.0, t)))

    c.paint(circle(cx, cy, 45), face)
    c.paint(ring(cx, cy, 45, 3), shade(RIM, -0.15))
    c.paint(star(cx, cy + 2, 27, 12), shade(RIM, -0.05))
    c.paint(star(cx - 1, cy, 25, 11), shade(GOLD, 0.35))
    # Shine across the upper left of the rim.
    c.paint(ellipse(cx - 26, cy - 30, 13, 6), with_alpha(hexc("FFFFFF"), 0.55), soft=3.0)


def main():
    os.makedirs(ROOT, exist_ok=True)
    c = Canvas(128, 128)
    coin(c)
    path = os.path.join(ROOT, "Coin.png")
    print(f"{c.save(path):7d}  Effect/Coin.png")


if __name__ == "__main__":
    main()
