#!/usr/bin/env python3
"""Writes the sprites of the pooled screen effects as SVG sources under tools/art/svg/.

  Sprites/UI/Effect/Coin  128x128  the coin that flies into the coin counter: a gold disc with a
                                   rim, a raised star and a shine, dark ink outline, transparent
                                   around it

Same look as make_ui_sprites.py (flat bright shapes, ink outlines) and the same kit. Python 3
standard library only; the same run always writes the same bytes; render.sh makes the PNGs.
Usage: make_effect_sprites.py
"""

from svgkit import Linear, Svg, circle, ellipse, hexc, ring, shade, star, svg_path, with_alpha

INK = hexc("2B2D42")
GOLD = hexc("FFC83A")
RIM = hexc("E89B1C")


def coin(c, cx, cy, k=1.0):
    """The coin drawn at (cx, cy), k times its 128-pixel size."""
    c.paint(circle(cx, cy, 60 * k), INK)
    c.paint(circle(cx, cy, 55 * k), RIM)
    # The face lit from the top left: light where (x - cx) * 0.6 + (y - cy) is low.
    d = 45 * k / 1.36
    c.paint(circle(cx, cy, 45 * k), Linear(cx - 0.6 * d, cy - d, cx + 0.6 * d, cy + d,
                                           [(0, shade(GOLD, 0.25)), (1, shade(GOLD, -0.12))]))
    c.paint(ring(cx, cy, 45 * k, 3 * k), shade(RIM, -0.15))
    c.paint(star(cx, cy + 2 * k, 27 * k, 12 * k), shade(RIM, -0.05))
    c.paint(star(cx - 1 * k, cy, 25 * k, 11 * k), shade(GOLD, 0.35))
    # Shine across the upper left of the rim.
    c.paint(ellipse(cx - 26 * k, cy - 30 * k, 13 * k, 6 * k), with_alpha(hexc("FFFFFF"), 0.55),
            soft=3.0 * k)


def main():
    c = Svg(128, 128)
    coin(c, 64, 64)
    print(f"{c.save(svg_path('Sprites/UI/Effect/Coin')):7d}  Effect/Coin.svg")


if __name__ == "__main__":
    main()
