#!/usr/bin/env python3
"""Writes the shop and stage-select sprites as SVG sources under tools/art/svg/Sprites/UI/.

  Character/   256x256  a round-headed ragdoll in the character's colours with its prop
  HorizontalBar/ 256x256  the bar skin's material on a horizontal bar
  Trail/       256x256  a swoosh in the trail's colours (Trail_None: a crossed circle)
  Bathroom/    256x256  one bathroom item per icon, each variant its own colour or pattern
  Stage/       256x160  a small sky and ground scene with the stage's bar and theme, tinted per act

Flat bright shapes with dark ink outlines, transparent around the icon. Python 3 standard library
only; the same run always writes the same bytes. render.sh turns the SVGs into the PNGs under
assets/Resources/Sprites/UI/. Usage: make_ui_sprites.py [name-filter]
"""

import math
import os
import sys

from svgkit import (Linear, Pattern, Svg, Union, arc, band, below, capsule, circle, clamp,
                    detailed, ellipse, hexc, lit, mix, polygon, ring, rrect, shade, star, svg_path,
                    vband, vshade, with_alpha)

INK = hexc("2B2D42")
WHITE = hexc("FFFFFF")
OW = 6  # outline width, pixels at 256


def lerp_stops(stops, t):
    """Colour along a list of (t, colour) stops."""
    t = clamp(t)
    for i in range(1, len(stops)):
        if t <= stops[i][0]:
            t0, c0 = stops[i - 1]
            t1, c1 = stops[i]
            return mix(c0, c1, (t - t0) / ((t1 - t0) or 1))
    return stops[-1][1]


def union(shapes):
    return Union(shapes)


def soft_shadow(c, cx, cy, rx, ry, a=0.18):
    c.paint(ellipse(cx, cy, rx, ry), with_alpha(INK, a), soft=6)


# ---- Characters ----------------------------------------------------------------------------

SKIN = hexc("FFCFA8")


def figure(c, body, limbs=None, skin=SKIN, hands=None, feet=INK, head_shape=None, body_fn=None):
    """The ragdoll in a cheering pose: arms up and out, legs apart. Returns key points."""
    limbs = limbs or body
    hands = hands or skin
    hx, hy, hr = 128, 88, 38
    torso = capsule(128, 134, 128, 172, 24)
    arms = [capsule(124, 138, 68, 98, 11), capsule(132, 138, 188, 98, 11)]
    legs = [capsule(122, 172, 94, 226, 12), capsule(134, 172, 162, 226, 12)]
    handc = [circle(64, 94, 15), circle(192, 94, 15)]
    footc = [ellipse(88, 230, 20, 12), ellipse(168, 230, 20, 12)]
    head = head_shape or circle(hx, hy, hr)
    soft_shadow(c, 128, 238, 76, 10)
    c.paint(union(arms + legs + handc + footc + [torso, head]).grow(OW), INK)
    for s in legs:
        c.paint(s, limbs)
    for s in footc:
        c.paint(s, feet)
    for s in arms:
        c.paint(s, limbs)
    for s in handc:
        c.paint(s, hands)
    c.paint(torso, body_fn or vshade(body, 110, 196, 0.2, -0.15))
    c.paint(head, skin)
    return {"head": (hx, hy, hr)}


def face(c, cx=128, cy=92, eyes=INK, smile=True, cheeks=True):
    c.paint(circle(cx - 14, cy - 4, 5.5), eyes)
    c.paint(circle(cx + 14, cy - 4, 5.5), eyes)
    if smile:
        c.paint(arc(cx, cy + 2, 12, 4.5, 25, 155), INK)
    if cheeks:
        c.paint(circle(cx - 24, cy + 8, 6), with_alpha(hexc("FF8A8A"), 0.55))
        c.paint(circle(cx + 24, cy + 8, 6), with_alpha(hexc("FF8A8A"), 0.55))


def char_basic(c):
    figure(c, hexc("4DA3FF"), limbs=hexc("3A86E0"))
    band = rrect(90, 64, 166, 78, 6)
    c.paint(band, hexc("FF5A5F"))
    c.paint(rrect(90, 64, 166, 68, 3), with_alpha(WHITE, 0.35))
    face(c)


def char_ninja(c):
    dark = hexc("34395A")
    figure(c, dark, limbs=hexc("2A2E4A"), hands=dark, skin=dark)
    # Eye band of skin showing through the mask, then the red headband with its tails.
    c.paint(rrect(94, 76, 162, 100, 12), SKIN)
    c.paint(circle(114, 88, 5), INK)
    c.paint(circle(142, 88, 5), INK)
    red = hexc("FF4757")
    tails = capsule(164, 64, 206, 44, 6, 3) | capsule(164, 66, 212, 68, 6, 3)
    c.paint(tails.grow(4), INK)
    c.paint(tails, red)
    c.paint(rrect(90, 58, 166, 70, 5), red)
    c.paint(rrect(125, 130, 131, 176, 3), with_alpha(hexc("FF4757"), 0.9))  # sash


def char_astronaut(c):
    suit = hexc("F2F4F8")
    figure(c, suit, limbs=hexc("E3E7EE"), hands=hexc("FF8A3D"), feet=hexc("8E99A8"),
           head_shape=circle(128, 88, 46))
    c.paint(circle(128, 88, 46), vshade(hexc("DDE3EA"), 42, 134, 0.3, -0.1))
    c.paint(circle(128, 92, 34), SKIN)
    face(c, 128, 94, cheeks=False)
    c.paint(circle(128, 92, 34), with_alpha(hexc("BFE7FF"), 0.2))
    c.paint(arc(128, 92, 26, 6, 200, 250), with_alpha(WHITE, 0.8))  # visor glint
    c.paint(capsule(128, 42, 128, 24, 3), INK)
    c.paint(circle(128, 22, 8).grow(3), INK)
    c.paint(circle(128, 22, 8), hexc("FF5A5F"))
    c.paint(rrect(106, 148, 150, 162, 5), hexc("FF8A3D"))  # chest panel
    c.paint(circle(118, 155, 3), hexc("4DA3FF"))
    c.paint(circle(138, 155, 3), hexc("7BD389"))


def char_chef(c):
    figure(c, hexc("FAFAFA"), limbs=hexc("ECEFF3"))
    face(c)
    hat = (rrect(96, 34, 160, 62, 6) | circle(106, 30, 17) | circle(128, 20, 20) |
           circle(150, 30, 17))
    c.paint(hat.grow(OW - 1), INK)
    c.paint(hat, vshade(WHITE, 2, 62, 0.0, -0.12))
    c.paint(rrect(96, 50, 160, 62, 4), hexc("E8ECF2"))
    scarf = polygon([(108, 124), (148, 124), (128, 148)])
    c.paint(scarf.grow(3), INK)
    c.paint(scarf, hexc("FF5A5F"))
    for y in (154, 168):
        c.paint(circle(128, y, 3.5), INK)


def char_zombie(c):
    green = hexc("9BD770")
    shirt = hexc("8A63C2")

    # Darker patches in a checker along the torn hem.
    torn = detailed(shirt, [(rrect(x, 182, x + 10, 200), shade(shirt, -0.2))
                            for x in range(90, 170, 20)])
    figure(c, shirt, limbs=green, skin=green, hands=green, body_fn=torn)
    c.paint(circle(113, 86, 11), WHITE)
    c.paint(circle(116, 88, 4.5), INK)
    c.paint(circle(144, 88, 6), WHITE)
    c.paint(circle(145, 89, 3), INK)
    c.paint(capsule(116, 108, 142, 104, 3), INK)
    c.paint(rrect(122, 104, 128, 111, 1), WHITE)  # a tooth
    for x in (100, 108, 116):  # stitches on the brow
        c.paint(capsule(x, 58, x + 4, 68, 1.8), INK)
    c.paint(capsule(96, 63, 122, 63, 1.8), INK)


def char_robot(c):
    metal = hexc("AEB8C6")
    head = rrect(88, 52, 168, 124, 18)
    figure(c, metal, limbs=hexc("8E9AAB"), skin=metal, hands=hexc("6D7A8C"), head_shape=head)
    c.paint(head, vshade(metal, 52, 124, 0.3, -0.15))
    c.paint(rrect(98, 70, 158, 102, 10), INK)
    glow = hexc("4DF0FF")
    c.paint(circle(114, 86, 10), with_alpha(glow, 0.35), soft=5)
    c.paint(circle(142, 86, 10), with_alpha(glow, 0.35), soft=5)
    c.paint(circle(114, 86, 6), glow)
    c.paint(circle(142, 86, 6), glow)
    c.paint(rrect(110, 108, 146, 114, 3), INK)
    c.paint(capsule(128, 52, 128, 30, 3.5), INK)
    c.paint(circle(128, 26, 8).grow(3), INK)
    c.paint(circle(128, 26, 8), hexc("FF5A5F"))
    c.paint(rrect(108, 142, 148, 166, 6), hexc("4DA3FF"))  # chest panel
    c.paint(rrect(114, 150, 132, 156, 2), hexc("FFD93D"))


def char_pirate(c):
    red, cream = hexc("E84545"), hexc("FFF4E0")

    stripes = detailed(red, [(rrect(90, y, 166, y + 12), cream) for y in range(122, 200, 24)])
    figure(c, red, limbs=hexc("3D4A6B"), body_fn=stripes)
    face(c, cheeks=True)
    # Bandana over the top of the head, knot and tails on the right.
    band = circle(128, 88, 38) & rrect(80, 40, 176, 76, 0)
    c.paint(band, red)
    c.paint(rrect(90, 70, 166, 76, 3), shade(red, -0.25))
    knot = capsule(162, 70, 190, 60, 6, 4) | capsule(162, 72, 186, 90, 6, 4)
    c.paint(knot.grow(4), INK)
    c.paint(knot, red)
    for x, y in ((106, 54), (128, 50), (150, 56)):
        c.paint(circle(x, y, 3.5), cream)
    # Eye patch with its strap.
    c.paint(capsule(96, 70, 160, 96, 2.5), INK)
    c.paint(ellipse(142, 88, 10, 9), INK)


# ---- Horizontal bars -----------------------------------------------------------------------

BX0, BX1, BY0, BY1 = 30, 226, 104, 152  # the rod's box
BAR = rrect(BX0, BY0, BX1, BY1, 24)


def bar_icon(c, color_fn, cap=hexc("414A5C"), extra=None, glow=None):
    soft_shadow(c, 128, 186, 100, 9, 0.14)
    if glow:
        c.paint(BAR.grow(22), with_alpha(glow, 0.45), soft=24)
    caps = [rrect(14, 92, 40, 164, 9), rrect(216, 92, 242, 164, 9)]
    c.paint(union(caps + [BAR]).grow(OW), INK)
    c.paint(BAR, color_fn)
    c.paint(capsule(BX0 + 26, BY0 + 12, BX1 - 26, BY0 + 12, 4.5), with_alpha(WHITE, 0.55))
    if extra:
        extra(c)
    for s in caps:
        c.paint(s, vshade(cap, 92, 164, 0.3, -0.2))
    for x in (14, 216):
        c.paint(rrect(x + 5, 98, x + 10, 158, 2.5), with_alpha(WHITE, 0.3))


def bar_steel(c):
    bar_icon(c, vshade(hexc("A9B4C2"), BY0, BY1, 0.45, -0.35))


def bar_wood(c):
    light, dark = hexc("D39258"), hexc("8E5730")

    # Grain lines where the wavy phase (y - BY0) * 0.55 + wobble(x) crosses a crest.
    def grain(k):
        return lambda x: BY0 + (math.pi / 2 + 2 * math.pi * k - 3.0 * math.sin(x * 0.045) -
                                0.8 * math.sin(x * 0.13)) / 0.55
    lines = [(band(grain(k), BX0, BX1, 2.6), mix(light, dark, 0.75)) for k in range(-1, 9)]
    bar_icon(c, detailed(light, lines, lit(BY0, BY1, 0.2, -0.3)), cap=hexc("6B4226"))


def bar_bamboo(c):
    def extra(c):
        for x in (80, 128, 176):
            c.paint(rrect(x - 3, BY0, x + 3, BY1, 2), hexc("4F8A27"))
            c.paint(rrect(x + 3, BY0 + 4, x + 6, BY1 - 4, 1.5), with_alpha(hexc("D9F2A0"), 0.8))
        c.paint(capsule(100, BY0 - 2, 112, BY0 - 22, 3), hexc("4F8A27"))  # a sprouting leaf
        leaf = ellipse(122, BY0 - 26, 16, 7)
        c.paint(leaf.grow(3), INK)
        c.paint(leaf, hexc("6FBF3A"))
    bar_icon(c, vshade(hexc("8CCB4E"), BY0, BY1, 0.35, -0.3), cap=hexc("5E9A2E"), extra=extra)


def bar_candy(c):
    red, white = hexc("EE3B4A"), hexc("FFF7F2")

    # Slanted red stripes 15 pixels wide every 30 along the rod.
    stripes = [(polygon([(x, BY0), (x + 15, BY0), (x + 15 - 0.9 * (BY1 - BY0), BY1),
                         (x - 0.9 * (BY1 - BY0), BY1)]), red) for x in range(BX0 - 15, BX1 + 60, 30)]
    bar_icon(c, detailed(white, stripes, lit(BY0, BY1, 0.15, -0.22)), cap=hexc("FF8FB1"))


def bar_ice(c):
    def extra(c):
        for x, h in ((70, 30), (112, 20), (150, 34), (190, 22)):
            s = polygon([(x - 10, BY1 - 2), (x + 10, BY1 - 2), (x, BY1 + h)])
            c.paint(s.grow(4), INK)
            c.paint(s, hexc("CFF3FF"))
        for x, y, r in ((64, 126, 7), (172, 134, 5)):
            c.paint(star(x, y, r * 1.6, r * 0.45, 4, -90), WHITE)
    bar_icon(c, vshade(hexc("9EDCF5"), BY0, BY1, 0.5, -0.15), cap=hexc("5FA8D3"), extra=extra)


def bar_neon(c):
    def extra(c):
        c.paint(capsule(BX0 + 24, 128, BX1 - 24, 128, 6), hexc("FFE0F7"))
    bar_icon(c, vshade(hexc("FF3FD0"), BY0, BY1, 0.2, -0.2), cap=hexc("3BE8FF"), extra=extra,
             glow=hexc("FF4FE0"))


def bar_gold(c):
    def extra(c):
        for x, y, r in ((70, 116, 12), (186, 140, 9), (134, 98, 8)):
            s = star(x, y, r, r * 0.3, 4, -90)
            c.paint(s.grow(2.5), with_alpha(hexc("B7791F"), 0.6))
            c.paint(s, WHITE)
    bar_icon(c, vshade(hexc("FFC83D"), BY0, BY1, 0.45, -0.35), cap=hexc("E0902A"), extra=extra)


def bar_rainbow(c):
    bands = [hexc(h) for h in ("FF4D5E", "FF9A3C", "FFD93D", "5FD068", "4DA3FF", "9B6CF0")]

    w = (BX1 - BX0) / len(bands)
    parts = [(rrect(BX0 + i * w, BY0, BX0 + (i + 1) * w + 0.5, BY1), b)
             for i, b in enumerate(bands)]
    bar_icon(c, detailed(bands[0], parts, lit(BY0, BY1, 0.3, -0.25)))


# ---- Trails --------------------------------------------------------------------------------

SW_C, SW_R, SW_A0, SW_A1 = (196, 214), 150, 180, 268  # the swoosh: centre, radius, angles


def swoosh_width(t, w0=6, w1=52):
    """The swoosh's half width at t (0 tail .. 1 head), pixels."""
    return (w0 + (w1 - w0) * t * t ** 0.2) / 2


def swoosh_point(t, s):
    """The point at t along the swoosh and s across it (-1 inner edge .. 1 outer edge)."""
    a = math.radians(SW_A0 + (SW_A1 - SW_A0) * t)
    r = SW_R + s * swoosh_width(t)
    return SW_C[0] + r * math.cos(a), SW_C[1] + r * math.sin(a)


def swoosh_band(s0, s1, n=40):
    """The part of the swoosh between s0 and s1 across it."""
    ts = [i / n for i in range(n + 1)]
    return polygon([swoosh_point(t, s1) for t in ts] + [swoosh_point(t, s0) for t in reversed(ts)])


def swoosh():
    """A tapered arc from the tail (lower left) to the head (upper right), round ends."""
    tail, head = swoosh_point(0, 0), swoosh_point(1, 0)
    return Union([swoosh_band(-1, 1), circle(*tail, swoosh_width(0)), circle(*head, swoosh_width(1))])


def along(stops):
    """A gradient from the swoosh's tail to its head."""
    (x1, y1), (x2, y2) = swoosh_point(0, 0), swoosh_point(1, 0)
    return Linear(x1, y1, x2, y2, stops)


def trail_icon(c, paint, ball=WHITE, extra=None, glow=None):
    s = swoosh()
    if glow:
        c.paint(s.grow(14), with_alpha(glow, 0.4), soft=16)
    c.paint(s.grow(OW), INK)
    c.paint(s, paint)
    if extra:
        extra(c)
    head = circle(SW_C[0], SW_C[1] - SW_R, 24)
    c.paint(head.grow(OW), INK)
    c.paint(head, vshade(ball, 40, 88, 0.2, -0.15))


def trail_none(c):
    grey = hexc("B8C0CC")
    c.paint(ring(128, 128, 84, 22).grow(OW), INK)
    c.paint(ring(128, 128, 84, 22), grey)
    slash = capsule(70, 186, 186, 70, 11)
    c.paint(slash.grow(OW), INK)
    c.paint(slash, grey)


def trail_white(c):
    trail_icon(c, along([(0, hexc("DDE6F2")), (1, WHITE)]), ball=hexc("FFCFA8"))


def trail_fire(c):
    stops = [(0, hexc("E8332E")), (0.5, hexc("FF8A1F")), (1, hexc("FFE45C"))]

    def extra(c):
        for x, y, r in ((70, 130, 9), (112, 92, 11), (48, 178, 7)):
            flame = capsule(x, y, x - r * 0.6, y - r * 2.2, r, 1.5)
            c.paint(flame.grow(4), INK)
            c.paint(flame, hexc("FFB02E"))
    # The edges run red to orange along the swoosh, its hotter core orange to yellow.
    def heat(k):
        return along([(t, lerp_stops(stops, t * 0.8 + k)) for t in (0, 0.25, 0.5, 0.75, 1)])
    fire = detailed(heat(0.0), [(swoosh_band(-0.55, 0.55), heat(0.2))])
    trail_icon(c, fire, extra=extra, ball=hexc("FFCFA8"))


def trail_rainbow(c):
    bands = [hexc(h) for h in ("FF4D5E", "FF9A3C", "FFD93D", "5FD068", "4DA3FF", "9B6CF0")]

    n = len(bands)
    parts = [(swoosh_band(-1 + 2 * i / n, -1 + 2 * (i + 1) / n), b) for i, b in enumerate(bands)]
    trail_icon(c, detailed(bands[n // 2], parts), ball=hexc("FFCFA8"))


def trail_star(c):
    stops = [(0, hexc("FFF2B3")), (1, hexc("FFC83D"))]

    def extra(c):
        for x, y, r in ((64, 110, 18), (118, 150, 12), (40, 196, 11), (150, 112, 9)):
            s = star(x, y, r, r * 0.45, 5, -90)
            c.paint(s.grow(4), INK)
            c.paint(s, hexc("FFD93D"))
    trail_icon(c, along(stops), extra=extra, ball=hexc("FFCFA8"))


def trail_lightning(c):
    pts = [(176, 22), (92, 124), (134, 128), (70, 236), (182, 104), (138, 100), (196, 22)]
    bolt = polygon(pts)
    c.paint(bolt.grow(16), with_alpha(hexc("4DE3FF"), 0.45), soft=18)
    c.paint(bolt.grow(OW), INK)
    c.paint(bolt, vshade(hexc("7DF0FF"), 22, 236, 0.5, -0.1))
    c.paint(polygon([(176, 36), (112, 116), (140, 118), (106, 176), (150, 112), (124, 110),
                     (180, 36)]), with_alpha(WHITE, 0.8))
    for x, y in ((58, 96), (200, 160), (72, 186)):
        c.paint(star(x, y, 13, 3.5, 4, -90), hexc("BFF8FF"))


# ---- Bathroom ------------------------------------------------------------------------------

def panel(c, color_fn):
    p = rrect(28, 28, 228, 228, 26)
    soft_shadow(c, 128, 236, 96, 8)
    c.paint(p.grow(OW), INK)
    c.paint(p, color_fn)
    c.paint(rrect(40, 36, 216, 44, 4), with_alpha(WHITE, 0.35))


def grid(tile, grout, size, offset_rows=False, gw=3.0):
    """Square tiles of `size` pixels with grout lines gw wide; offset rows shift by half a tile."""
    h = gw / 2
    lines = [rrect(0, -h, size, h), rrect(0, size - h, size, size + h),
             rrect(-h, 0, h, size), rrect(size - h, 0, size + h, size)]
    if not offset_rows:
        return Pattern(size, size, tile, [(s, grout) for s in lines])
    lines += [rrect(0, 2 * size - h, size, 2 * size + h),
              rrect(size / 2 - h, size, size / 2 + h, 2 * size)]
    return Pattern(size, 2 * size, tile, [(s, grout) for s in lines])


def wall_01(c):
    panel(c, grid(hexc("F4F6F8"), hexc("C9D3DC"), 40))


def wall_02(c):
    panel(c, grid(hexc("8CCFF0"), hexc("5AA7D0"), 34, offset_rows=True))


def wall_03(c):
    tile, line = hexc("A8E6CF"), hexc("6CC5A0")

    # Diagonal lines both ways, 36 pixels apart along x.
    w = 1.8 * 2 / math.sqrt(2)
    panel(c, Pattern(36, 36, tile, [(capsule(-4, -4, 40, 40, w / 2), line),
                                    (capsule(40, -4, -4, 40, w / 2), line)]))


def wall_04(c):
    pink, dot = hexc("FFB3C7"), hexc("FFFFFF")

    # Dots 32 pixels apart, every other row shifted half a step.
    panel(c, Pattern(32, 64, pink, [(circle(x, y, 5), dot)
                                    for x, y in ((16, 16), (0, 48), (32, 48))]))


def checker(a, b, size):
    """Squares of `size` pixels, a where the column and row have the same parity."""
    return Pattern(2 * size, 2 * size, a, [(rrect(size, 0, 2 * size, size), b),
                                           (rrect(0, size, size, 2 * size), b)])


def floor_01(c):
    a, b = hexc("F3E3C3"), hexc("E2C896")
    panel(c, checker(b, a, 50))


def floor_02(c):
    planks = [hexc("C98B52"), hexc("B87A44"), hexc("D39B62")]

    # Rows 28 pixels high of planks 90 long, each row's joints shifted by 53 more.
    parts = []
    for row in range(1, 9):
        off = (row * 53) % 90
        y = row * 28
        for col in range((28 + off) // 90, (228 + off) // 90 + 1):
            x = col * 90 - off
            parts.append((rrect(x + 2.2, y + 2.2, x + 90, y + 28), planks[(row + col) % 3]))
    panel(c, detailed(hexc("7A4A26"), parts))


def floor_03(c):
    a, b = hexc("FAFAFA"), hexc("2E3350")
    panel(c, checker(b, a, 25))


def floor_04(c):
    base = hexc("EFE6DA")
    chips = [hexc(h) for h in ("FF8A8A", "4DA3FF", "7BD389", "FFD93D", "9B6CF0")]
    seeds = []
    s = 12345
    for _ in range(70):  # a fixed little LCG: the same terrazzo every run
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        x = 30 + (s % 196)
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        y = 30 + (s % 196)
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        seeds.append((x, y, 3 + s % 5, chips[s % len(chips)]))
    panel(c, base)
    for x, y, r, col in seeds:
        c.paint(circle(x, y, r) & rrect(28, 28, 228, 228, 26), col)


def toilet(c, color, accent, sparkle=False):
    tank = rrect(80, 34, 176, 106, 14)
    lid = rrect(72, 26, 184, 42, 8)
    seat = rrect(56, 108, 200, 128, 10)
    bowl = ellipse(128, 128, 66, 46) & rrect(56, 118, 200, 180, 0)
    foot = polygon([(104, 160), (152, 160), (162, 222), (94, 222)])
    soft_shadow(c, 128, 226, 70, 8)
    c.paint(union([tank, lid, seat, bowl, foot]).grow(OW), INK)
    fill = vshade(color, 26, 222, 0.25, -0.2)
    for s in (foot, bowl, tank):
        c.paint(s, fill)
    c.paint(seat, accent)
    c.paint(lid, accent)
    c.paint(circle(128, 70, 10).grow(3), INK)
    c.paint(circle(128, 70, 10), shade(accent, 0.3))
    c.paint(rrect(90, 48, 98, 96, 4), with_alpha(WHITE, 0.45))
    if sparkle:
        for x, y, r in ((200, 52, 14), (52, 82, 10), (206, 150, 8)):
            c.paint(star(x, y, r, r * 0.3, 4, -90), WHITE)
            c.paint(star(x, y, r * 0.6, r * 0.18, 4, -90), hexc("FFE07A"))


def toilet_01(c):
    toilet(c, hexc("F4F6F8"), hexc("DCE3EA"))


def toilet_02(c):
    toilet(c, hexc("FFC2D4"), hexc("FF8FB1"))


def toilet_03(c):
    toilet(c, hexc("9ED8FF"), hexc("4DA3FF"))


def toilet_04(c):
    toilet(c, hexc("FFC83D"), hexc("E0902A"), sparkle=True)


def shower(c, metal, drops, tiles=None):
    if tiles:
        panel(c, tiles)
    pipe = capsule(70, 224, 70, 60, 9) | capsule(70, 60, 150, 60, 9)
    head = polygon([(126, 70), (190, 70), (206, 104), (110, 104)])
    c.paint((pipe | head).grow(OW), INK)
    c.paint(pipe, vshade(metal, 50, 70, 0.4, -0.2))
    c.paint(head, vshade(metal, 70, 104, 0.4, -0.25))
    c.paint(rrect(110, 100, 206, 108, 4), shade(metal, -0.35))
    c.paint(circle(70, 170, 14).grow(4), INK)
    c.paint(circle(70, 170, 14), hexc("FF5A5F"))
    for i, (x, y) in enumerate(((124, 136), (150, 128), (178, 138), (138, 176), (166, 170),
                                (192, 180), (118, 212), (152, 214), (182, 220))):
        d = capsule(x, y - 12, x, y, 3, 7)
        c.paint(d.grow(3), INK)
        c.paint(d, drops[i % len(drops)])


def shower_01(c):
    shower(c, hexc("C5CED9"), [hexc("7FD0FF")])


def shower_02(c):
    shower(c, hexc("4FC9B8"), [hexc("9EE8FF"), hexc("7FD0FF")])


def shower_03(c):
    shower(c, hexc("FFC83D"), [hexc(h) for h in ("FF4D5E", "FF9A3C", "FFD93D", "5FD068",
                                                 "4DA3FF", "9B6CF0")])


def sink(c, color, tap, bowl_pattern=None):
    top = rrect(44, 100, 212, 126, 12)
    bowl = ellipse(128, 122, 78, 44) & rrect(40, 120, 216, 170, 0)
    ped = polygon([(112, 150), (144, 150), (152, 226), (104, 226)])
    tapsh = capsule(128, 100, 128, 70, 8) | capsule(128, 70, 156, 70, 7)
    soft_shadow(c, 128, 230, 60, 8)
    c.paint(union([top, bowl, ped, tapsh]).grow(OW), INK)
    c.paint(tapsh, vshade(tap, 62, 100, 0.45, -0.2))
    fill = bowl_pattern or vshade(color, 100, 226, 0.25, -0.2)
    for s in (ped, bowl, top):
        c.paint(s, fill)
    c.paint(ellipse(128, 108, 56, 7), shade(color, -0.28))
    for x in (96, 160):
        c.paint(circle(x, 90, 9).grow(3), INK)
        c.paint(circle(x, 90, 9), tap)
    c.paint(capsule(60, 108, 110, 108, 2.5), with_alpha(WHITE, 0.6))


def sink_01(c):
    sink(c, hexc("F4F6F8"), hexc("C5CED9"))


def sink_02(c):
    sink(c, hexc("7EDBC8"), hexc("C5CED9"))


def sink_03(c):
    base = hexc("FFE6EE")

    # Veins where the wavy phase x * 0.09 + wobble(y) crosses a crest or a trough.
    def vein(k):
        return lambda y: (math.pi / 2 + math.pi * k - 2.2 * math.sin(y * 0.05) - y * 0.02) / 0.09
    marble = detailed(base, [(vband(vein(k), 90, 232, 3), mix(base, hexc("E7A9BE"), 0.8))
                             for k in range(-1, 9)])
    sink(c, base, hexc("FFC83D"), bowl_pattern=marble)


def wood_grain(light, dark, kx, ky, y0, y1):
    """A painter: light wood with darker wavy grain lines where x * kx + 3 sin(y * ky) crests."""
    def line(k):
        return lambda y: (math.pi / 2 + 2 * math.pi * k - 3 * math.sin(y * ky)) / kx
    return detailed(light, [(vband(line(k), y0, y1, 3.2), mix(light, dark, 0.5))
                            for k in range(0, int(256 * kx / (2 * math.pi)) + 2)])


def cabinet(c, color, knob, wood=False, mirror=False):
    box = rrect(44, 46, 212, 206, 14)
    soft_shadow(c, 128, 226, 76, 8)
    c.paint(box.grow(OW), INK)
    if wood:
        light, dark = hexc("D39258"), hexc("B57440")
        c.paint(box, wood_grain(light, dark, 0.5, 0.06, 40, 210))
    else:
        c.paint(box, vshade(color, 46, 206, 0.2, -0.18))
    for x0, x1 in ((56, 124), (132, 200)):
        door = rrect(x0, 58, x1, 194, 8)
        c.paint(door.grow(3), with_alpha(INK, 0.8))
        c.paint(door, hexc("BFE7FF") if mirror else shade(color, 0.12) if not wood else
                hexc("C98B52"))
        if mirror:
            c.paint(capsule(x0 + 14, 150, x0 + 44, 80, 4), with_alpha(WHITE, 0.7))
    for x in (114, 142):
        c.paint(circle(x, 126, 7).grow(3), INK)
        c.paint(circle(x, 126, 7), knob)


def cabinet_01(c):
    cabinet(c, hexc("F4F6F8"), hexc("4DA3FF"), mirror=True)


def cabinet_02(c):
    cabinet(c, hexc("C98B52"), hexc("FFD93D"), wood=True)


def cabinet_03(c):
    cabinet(c, hexc("A8E6CF"), hexc("FFC83D"))


def wallprops_01(c):  # a round mirror
    soft_shadow(c, 128, 232, 60, 7)
    c.paint(circle(128, 120, 92).grow(OW), INK)
    c.paint(circle(128, 120, 92), vshade(hexc("FFC83D"), 28, 212, 0.3, -0.25))
    c.paint(circle(128, 120, 74).grow(3), with_alpha(INK, 0.7))
    c.paint(circle(128, 120, 74), vshade(hexc("BFE7FF"), 46, 194, 0.3, -0.1))
    c.paint(capsule(86, 132, 122, 76, 7), with_alpha(WHITE, 0.75))
    c.paint(capsule(104, 150, 136, 100, 4), with_alpha(WHITE, 0.6))


def wallprops_02(c):  # a rubber duck on a little shelf
    shelf = rrect(40, 188, 216, 204, 6)
    soft_shadow(c, 128, 232, 70, 7)
    body = ellipse(120, 150, 62, 40)
    head = circle(156, 92, 32)
    beak = ellipse(196, 100, 20, 9)
    c.paint(union([shelf, body, head, beak]).grow(OW), INK)
    c.paint(shelf, vshade(hexc("C98B52"), 188, 204, 0.3, -0.2))
    c.paint(beak, hexc("FF8A1F"))
    c.paint(body, vshade(hexc("FFD93D"), 110, 190, 0.35, -0.15))
    c.paint(head, vshade(hexc("FFD93D"), 60, 124, 0.35, -0.1))
    c.paint(ellipse(104, 144, 28, 14), shade(hexc("FFD93D"), -0.12))  # wing
    c.paint(circle(164, 84, 6), INK)
    c.paint(circle(166, 82, 2), WHITE)


def wallprops_03(c):  # a towel on its rail
    rail = capsule(40, 58, 216, 58, 8)
    towel = rrect(64, 52, 192, 216, 14)
    soft_shadow(c, 128, 232, 70, 7)
    c.paint((rail | towel).grow(OW), INK)
    c.paint(rail, vshade(hexc("C5CED9"), 50, 66, 0.4, -0.2))
    teal, white = hexc("4FC9B8"), hexc("F4F6F8")

    c.paint(towel, detailed(teal, [(rrect(60, 168, 196, 178), white),
                                   (rrect(60, 188, 196, 194), white)]))
    c.paint(rrect(64, 52, 192, 74, 10), shade(teal, -0.2))
    for x in (46, 210):
        c.paint(circle(x, 58, 12).grow(3), INK)
        c.paint(circle(x, 58, 12), hexc("AEB8C6"))


def tall_cabinet(c, color, knob, wood=False):
    box = rrect(74, 18, 182, 236, 14)
    c.paint(box.grow(OW), INK)
    if wood:
        c.paint(box, wood_grain(hexc("D39258"), hexc("B57440"), 0.45, 0.05, 12, 240))
    else:
        c.paint(box, vshade(color, 18, 236, 0.2, -0.2))
    door = rrect(86, 30, 170, 136, 8)
    c.paint(door.grow(3), with_alpha(INK, 0.8))
    c.paint(door, shade(color, 0.15))
    c.paint(capsule(100, 112, 120, 50, 4), with_alpha(WHITE, 0.45))
    for y0 in (146, 192):
        d = rrect(86, y0, 170, y0 + 36, 8)
        c.paint(d.grow(3), with_alpha(INK, 0.8))
        c.paint(d, shade(color, 0.08))
        c.paint(rrect(114, y0 + 14, 142, y0 + 22, 4), knob)
    c.paint(circle(158, 84, 6).grow(3), INK)
    c.paint(circle(158, 84, 6), knob)


def tallcabinet_01(c):
    tall_cabinet(c, hexc("F4F6F8"), hexc("4DA3FF"))


def tallcabinet_02(c):
    tall_cabinet(c, hexc("C98B52"), hexc("6B4226"), wood=True)


def tallcabinet_03(c):
    tall_cabinet(c, hexc("3D4A7A"), hexc("FFC83D"))


def washer(c, color, trim):
    box = rrect(50, 30, 206, 230, 18)
    c.paint(box.grow(OW), INK)
    c.paint(box, vshade(color, 30, 230, 0.2, -0.2))
    c.paint(rrect(50, 30, 206, 72, 18) & rrect(50, 30, 206, 70, 0), shade(color, -0.1))
    c.paint(rrect(138, 42, 192, 60, 5), hexc("2E3350"))
    c.paint(rrect(144, 47, 170, 55, 2), hexc("7DF0FF"))
    for x in (72, 100):
        c.paint(circle(x, 51, 9).grow(3), INK)
        c.paint(circle(x, 51, 9), trim)
    c.paint(circle(128, 148, 58).grow(3), INK)
    c.paint(circle(128, 148, 58), vshade(trim, 90, 206, 0.4, -0.2))
    glass = circle(128, 148, 42)
    c.paint(glass, hexc("9ED8FF"))
    c.paint(below(lambda x: 152 + 5 * math.sin(x * 0.12), 84, 172, 192) & glass, hexc("4DA3FF"))
    for x, y, r in ((110, 168, 6), (140, 176, 4), (126, 160, 3), (150, 160, 5)):
        c.paint(ring(x, y, r, 2), with_alpha(WHITE, 0.9))
    c.paint(arc(128, 148, 32, 6, 200, 250), with_alpha(WHITE, 0.8))


def washingmachine_01(c):
    washer(c, hexc("F4F6F8"), hexc("C5CED9"))


def washingmachine_02(c):
    washer(c, hexc("AEB8C6"), hexc("6D7A8C"))


def washingmachine_03(c):
    washer(c, hexc("FF6B6B"), hexc("FFE0E0"))


# ---- Stage thumbnails ----------------------------------------------------------------------

SW, SH = 256, 160
ACTS = {
    "01": {"sky": (hexc("6EC1FF"), hexc("D6F0FF")), "ground": hexc("7BCB5A"),
           "far": hexc("A8DE8C"), "sun": hexc("FFE45C"), "night": False},
    "02": {"sky": (hexc("FF8F70"), hexc("FFE2A8")), "ground": hexc("E0A95E"),
           "far": hexc("F0C888"), "sun": hexc("FFF1B0"), "night": False},
    "03": {"sky": (hexc("4B3F8F"), hexc("E89AC7")), "ground": hexc("6C7A8C"),
           "far": hexc("8B8FB0"), "sun": hexc("FFF6D8"), "night": True},
    # act 5, the park at dusk
    "05": {"sky": (hexc("8A6FC4"), hexc("FFC2A8")), "ground": hexc("6FB85A"),
           "far": hexc("B5A6D6"), "sun": hexc("FFD98A"), "night": False},
    "06": {"sky": (hexc("1E2650"), hexc("4A5C9A")), "ground": hexc("3F7A4A"),
           "far": hexc("2E4A5E"), "sun": hexc("FFF3C4"), "night": True},
}
GROUND_Y = 122


def stage_base(c, act):
    a = ACTS[act]
    top, bottom = a["sky"]
    c.fill(Linear(0, 0, 0, GROUND_Y, [(0, top), (1, bottom)]))
    if a["night"]:
        for x, y in ((24, 20), (60, 40), (100, 14), (150, 30), (210, 18), (236, 48), (180, 56)):
            c.paint(star(x, y, 4, 1.2, 4, -90), with_alpha(WHITE, 0.9))
        c.paint(circle(206, 34, 16), a["sun"])
        c.paint(circle(214, 28, 14), mix(top, bottom, 0.25))  # crescent
    else:
        c.paint(circle(210, 34, 26), with_alpha(a["sun"], 0.35), soft=8)
        c.paint(circle(210, 34, 17), a["sun"])
        for x, y, s in ((48, 30, 1.0), (140, 22, 0.8)):
            cloud = (ellipse(x, y + 6, 26 * s, 10 * s) | circle(x - 8 * s, y, 11 * s) |
                     circle(x + 8 * s, y - 3 * s, 13 * s))
            c.paint(cloud, with_alpha(WHITE, 0.9))
    c.paint(below(lambda x: GROUND_Y - 10 + 8 * math.sin(x * 0.03 + 1.0), 0, SW, SH), a["far"])
    edge = lambda x: GROUND_Y + 3 * math.sin(x * 0.05)  # noqa: E731
    c.paint(below(edge, 0, SW, SH), vshade(a["ground"], GROUND_Y, SH, 0.1, -0.2))
    c.paint(band(edge, 0, SW, 3), shade(a["ground"], 0.3))


def bar_posts(c, x0, x1, y, color=hexc("A9B4C2"), post=hexc("414A5C"), ground=GROUND_Y + 2):
    posts = capsule(x0, y, x0, ground, 4) | capsule(x1, y, x1, ground, 4)
    rod = capsule(x0, y, x1, y, 4.5)
    c.paint((posts | rod).grow(3), INK)
    c.paint(posts, post)
    c.paint(rod, color)


def ragdoll_small(c, x, y, color=hexc("4DA3FF")):
    """A tiny figure hanging from a bar at (x, y)."""
    body = capsule(x, y + 14, x, y + 28, 5)
    arms = capsule(x, y + 16, x - 5, y, 2.5) | capsule(x, y + 16, x + 5, y, 2.5)
    legs = capsule(x, y + 28, x - 6, y + 40, 2.8) | capsule(x, y + 28, x + 6, y + 40, 2.8)
    head = circle(x, y + 9, 6.5)
    c.paint((body | arms | legs | head).grow(2.5), INK)
    c.paint(arms | legs, color)
    c.paint(body, color)
    c.paint(head, SKIN)


def flag(c, x, y=GROUND_Y):
    pole = capsule(x, y, x, y - 44, 2)
    cloth = polygon([(x + 1, y - 44), (x + 26, y - 37), (x + 1, y - 30)])
    c.paint((pole | cloth).grow(2.5), INK)
    c.paint(pole, hexc("F4F6F8"))
    c.paint(cloth, hexc("FF5A5F"))


def dotted_arc(c, pts, r=3):
    for x, y in pts:
        c.paint(circle(x, y, r), with_alpha(WHITE, 0.95))


def coins(c, spots):
    for x, y in spots:
        c.paint(circle(x, y, 9).grow(2.5), INK)
        c.paint(circle(x, y, 9), vshade(hexc("FFC83D"), y - 9, y + 9, 0.35, -0.25))
        c.paint(rrect(x - 1.8, y - 5, x + 1.8, y + 5, 1.5), hexc("E0902A"))


def bonus_frame(c):
    c.paint(rrect(3, 3, SW - 3, SH - 3, 14) - rrect(9, 9, SW - 9, SH - 9, 10), hexc("FFC83D"))
    c.paint(star(96, 34, 18, 7, 5, -90).grow(3), INK)
    c.paint(star(96, 34, 18, 7, 5, -90), hexc("FFE45C"))


def arc_points(x0, y0, vx, vy, n, g=0.9, step=1.0):
    pts = []
    for i in range(n):
        t = i * step
        pts.append((x0 + vx * t, y0 + vy * t + 0.5 * g * t * t))
    return pts


def stage_01(c):
    bar_posts(c, 60, 140, 62)
    ragdoll_small(c, 100, 62)
    flag(c, 212)


def stage_02(c):
    bar_posts(c, 36, 96, 80)
    ragdoll_small(c, 66, 80)
    dotted_arc(c, arc_points(100, 78, 9, -8, 16, 0.95))
    c.paint(ellipse(226, 98, 24, 8), with_alpha(WHITE, 0.95))
    flag(c, 226, 96)


def stage_03(c):
    bar_posts(c, 30, 90, 78)
    bar_posts(c, 150, 220, 52)
    ragdoll_small(c, 185, 52, hexc("FF9A3C"))
    dotted_arc(c, arc_points(96, 74, 8, -7, 7, 1.6))


def stage_04(c):
    bar_posts(c, 40, 110, 60)
    ragdoll_small(c, 75, 60)
    tramp = ellipse(186, 112, 40, 8)
    legs = capsule(156, 112, 150, GROUND_Y + 4, 3) | capsule(216, 112, 222, GROUND_Y + 4, 3)
    c.paint((tramp | legs).grow(3), INK)
    c.paint(legs, hexc("414A5C"))
    c.paint(tramp, hexc("4DA3FF"))
    c.paint(ellipse(186, 110, 30, 4), hexc("9ED8FF"))


def stage_bonus(c):
    bonus_frame(c)
    bar_posts(c, 40, 110, 70)
    ragdoll_small(c, 75, 70, hexc("FFC83D"))
    coins(c, [(146, 80), (170, 68), (194, 80), (218, 68), (158, 102), (182, 94), (206, 102)])


def cannon_on_wheel(c, dx=0):
    """The cannon on its wheel, aimed up to the right; `dx` moves it sideways."""
    barrel = capsule(40 + dx, 108, 74 + dx, 82, 13, 11)
    wheel = circle(52 + dx, 114, 11)
    c.paint((barrel | wheel).grow(3), INK)
    c.paint(barrel, vshade(hexc("3D4A6B"), 80, 120, 0.3, -0.2))
    c.paint(wheel, hexc("8E5730"))
    c.paint(circle(52 + dx, 114, 3.5), INK)


def window_pane(c, dx=0):
    """A cracked window pane standing on the ground; `dx` moves it sideways."""
    pane = rrect(148 + dx, 40, 214 + dx, GROUND_Y, 4)
    c.paint(pane.grow(3), INK)
    c.paint(pane, with_alpha(hexc("BFE7FF"), 0.85))
    for a, b in (((181, 80), (160, 52)), ((181, 80), (206, 64)), ((181, 80), (170, 116)),
                 ((181, 80), (210, 104))):
        c.paint(capsule(a[0] + dx, a[1], b[0] + dx, b[1], 1.2), WHITE)
    c.paint(capsule(156 + dx, 100, 166 + dx, 50, 2.5), with_alpha(WHITE, 0.7))


def stage_06(c):
    cannon_on_wheel(c)
    dotted_arc(c, arc_points(82, 76, 9, -6, 11, 1.1))
    bar_posts(c, 170, 232, 58)


def stage_07(c):
    bar_posts(c, 30, 90, 60)
    ragdoll_small(c, 60, 60)
    window_pane(c)


def stage_08(c):
    bar_posts(c, 30, 96, 62)
    ragdoll_small(c, 63, 62)
    wall = rrect(150, 44, 196, GROUND_Y - 8, 4)
    c.paint(wall.grow(3), INK)
    # Bricks 18 x 12 in mortar, every other row shifted 7 pixels.
    bricks = [(rrect(x - (7 if (y // 14) % 2 else 0), y, x + 18 - (7 if (y // 14) % 2 else 0),
                     y + 12), hexc("C0604A")) for y in range(42, GROUND_Y, 14)
              for x in range(140, 220, 20)]
    c.paint(wall, detailed(hexc("8E3E30"), bricks))
    for y, d in ((34, -1), (116, 1)):
        tri = polygon([(214, y), (228, y - 10 * d), (242, y)])
        c.paint(tri.grow(2.5), INK)
        c.paint(tri, hexc("FFE45C"))
    c.paint(capsule(228, 40, 228, 110, 2.5), with_alpha(hexc("FFE45C"), 0.9))


def stage_09(c):
    bar_posts(c, 30, 100, 64)
    ragdoll_small(c, 65, 64)
    key = ring(170, 70, 13, 8) | capsule(183, 70, 228, 70, 4.5)
    teeth = rrect(210, 72, 216, 86, 1.5) | rrect(220, 72, 226, 82, 1.5)
    c.paint((key | teeth).grow(3), INK)
    c.paint(key | teeth, vshade(hexc("FFC83D"), 56, 86, 0.35, -0.25))
    c.paint(star(160, 52, 8, 2, 4, -90), WHITE)


def stage_11(c):
    beam = hexc("FF8A1F")
    for x in (40, 120):
        girder = rrect(x - 6, 52, x + 6, GROUND_Y + 2, 1)
        c.paint(girder.grow(2.5), INK)
        c.paint(girder, beam)
        c.paint(rrect(x - 1.5, 56, x + 1.5, GROUND_Y, 0.5), shade(beam, -0.3))
    bar_posts(c, 40, 120, 52, post=beam)
    ragdoll_small(c, 80, 52)
    for x in (170, 204, 236):
        cone = polygon([(x - 10, GROUND_Y + 2), (x + 10, GROUND_Y + 2), (x, GROUND_Y - 24)])
        c.paint(cone.grow(2.5), INK)
        c.paint(cone, detailed(beam, [(rrect(x - 12, GROUND_Y - 14, x + 12, GROUND_Y - 8), WHITE)]))
    c.paint(capsule(150, 30, 246, 30, 3) | capsule(236, 30, 236, GROUND_Y, 3), hexc("FFD93D"))


def stage_12(c):
    bar_posts(c, 30, 92, 62)
    ragdoll_small(c, 61, 62)
    pool = ellipse(176, 130, 62, 12)
    c.paint(pool.grow(2.5), INK)
    c.paint(pool, vshade(hexc("4DA3FF"), 118, 142, 0.3, -0.1))
    c.paint(ellipse(176, 130, 40, 6) - ellipse(176, 130, 36, 4.5), with_alpha(WHITE, 0.8))
    c.paint(ellipse(176, 130, 18, 3) - ellipse(176, 130, 15, 2), with_alpha(WHITE, 0.8))


def stage_13(c):
    for x in (24, 232):
        c.paint(capsule(x, 60, x, GROUND_Y + 2, 4).grow(3), INK)
        c.paint(capsule(x, 60, x, GROUND_Y + 2, 4), hexc("8E5730"))
    sag = lambda x: 66 + 30 * math.sin(math.pi * (x - 24) / 208)  # noqa: E731
    rope = band(sag, 24, 232, 3)
    c.paint(rope, hexc("6B4226"))
    for x in range(34, 230, 14):
        y = sag(x) + 4
        plank = rrect(x - 5, y - 3, x + 5, y + 3, 1.5)
        c.paint(plank.grow(1.8), INK)
        c.paint(plank, hexc("D39258"))
    bar_posts(c, 100, 156, 34, ground=60)
    ragdoll_small(c, 128, 34)


def stage_14(c):
    island = polygon([(120, 96), (236, 96), (212, 122), (178, 140), (146, 122)])
    c.paint(island.grow(3), INK)
    c.paint(island, hexc("B57440"))
    grass = rrect(116, 88, 240, 100, 6)
    c.paint(grass.grow(2.5), INK)
    c.paint(grass, hexc("7BCB5A"))
    c.paint(capsule(214, 88, 214, 62, 3), hexc("8E5730"))
    c.paint(circle(214, 56, 14).grow(2.5), INK)
    c.paint(circle(214, 56, 14), hexc("5FD068"))
    for x, col in ((134, "FF5A5F"), (150, "FFD93D"), (166, "FF8FB1"), (184, "9B6CF0")):
        c.paint(capsule(x, 88, x, 80, 1.2), hexc("3E8A2E"))
        c.paint(circle(x, 78, 4.5), hexc(col))
    bar_posts(c, 24, 90, 50)
    ragdoll_small(c, 57, 50)
    c.paint(ellipse(180, 150, 40, 8), with_alpha(WHITE, 0.85))


def brick_wall(c, x0, x1, top):
    """A brick wall from the ground up to `top`, between x0 and x1."""
    wall = rrect(x0, top, x1, GROUND_Y + 2, 3)
    c.paint(wall.grow(3), INK)
    bricks = [(rrect(x + (0 if (y // 12) % 2 else 6), y, x + 14 + (0 if (y // 12) % 2 else 6),
                     y + 9), hexc("C0604A")) for y in range(int(top) + 2, GROUND_Y, 12)
              for x in range(int(x0) - 8, int(x1), 16)]
    c.paint(wall, detailed(hexc("8E3E30"), bricks))


def stage_26(c):
    bar_posts(c, 24, 84, 60)
    ragdoll_small(c, 54, 60)
    brick_wall(c, 106, 134, 96)
    bar_posts(c, 150, 206, 46)
    flag(c, 234)


def stage_27(c):
    bar_posts(c, 20, 76, 58)
    ragdoll_small(c, 48, 58)
    brick_wall(c, 92, 116, 40)
    bar_posts(c, 134, 188, 48)
    brick_wall(c, 206, 228, 72)
    coins(c, [(217, 54)])


def stage_28(c):
    bar_posts(c, 20, 80, 60)
    ragdoll_small(c, 50, 60)
    dotted_arc(c, arc_points(86, 58, 8, -6, 7, 1.3))
    window_pane(c, 26)


def stage_29(c):
    for x0, y in ((12, 66), (72, 44), (132, 62), (192, 36)):
        bar_posts(c, x0, x0 + 48, y)
    ragdoll_small(c, 36, 66)
    dotted_arc(c, arc_points(62, 64, 7, -7, 6, 1.6))


def trampoline(c, x, w=40):
    bed = ellipse(x, 112, w, 8)
    legs = capsule(x - w + 10, 112, x - w + 4, GROUND_Y + 4, 3) | capsule(x + w - 10, 112, x + w - 4, GROUND_Y + 4, 3)
    c.paint((bed | legs).grow(3), INK)
    c.paint(legs, hexc("414A5C"))
    c.paint(bed, hexc("4DA3FF"))
    c.paint(ellipse(x, 110, w - 10, 4), hexc("9ED8FF"))


def cannon(c, x, y=108):
    barrel = capsule(x, y, x + 26, y - 30, 12, 10)
    wheel = circle(x + 8, y + 6, 10)
    c.paint((barrel | wheel).grow(3), INK)
    c.paint(barrel, vshade(hexc("3D4A6B"), y - 30, y + 12, 0.3, -0.2))
    c.paint(wheel, hexc("8E5730"))
    c.paint(circle(x + 8, y + 6, 3.5), INK)


def tall_wall(c, x, top=40):
    wall = rrect(x - 10, top, x + 10, GROUND_Y + 2, 3)
    c.paint(wall.grow(3), INK)
    c.paint(wall, vshade(hexc("C0604A"), top, GROUND_Y, 0.2, -0.2))


def pane(c, x0, y0, x1, y1):
    glass = rrect(x0, y0, x1, y1, 4)
    c.paint(glass.grow(3), INK)
    c.paint(glass, with_alpha(hexc("BFE7FF"), 0.85))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    for dx, dy in ((-14, -18), (14, -10), (-8, 22), (16, 16)):
        c.paint(capsule(cx, cy, cx + dx, cy + dy, 1.2), WHITE)


def stage_21(c):
    bar_posts(c, 24, 84, 56)
    ragdoll_small(c, 54, 56)
    trampoline(c, 128, 30)
    tall_wall(c, 182)
    dotted_arc(c, arc_points(130, 96, 6, -11, 12, 1.8))
    flag(c, 226)


def stage_22(c):
    bar_posts(c, 20, 76, 52)
    ragdoll_small(c, 48, 52)
    cannon(c, 102)
    tall_wall(c, 176)
    dotted_arc(c, arc_points(132, 72, 7, -10, 12, 1.7))
    flag(c, 228)


def stage_23(c):
    bar_posts(c, 20, 70, 58)
    ragdoll_small(c, 45, 58)
    pane(c, 96, 60, 130, GROUND_Y)
    pane(c, 170, 44, 206, GROUND_Y)
    coins(c, [(150, 46)])


def stage_24(c):
    bar_posts(c, 18, 66, 52)
    ragdoll_small(c, 42, 52)
    trampoline(c, 106, 24)
    cannon(c, 150)
    key = ring(214, 40, 9, 5.5) | capsule(223, 40, 246, 40, 3.5)
    c.paint(key.grow(3), INK)
    c.paint(key, vshade(hexc("FFC83D"), 30, 50, 0.35, -0.25))


STAGES = {
    "Stage_01": ("01", stage_01), "Stage_02": ("01", stage_02), "Stage_03": ("01", stage_03),
    "Stage_04": ("01", stage_04), "Stage_05": ("01", stage_bonus),
    "Stage_06": ("02", stage_06), "Stage_07": ("02", stage_07), "Stage_08": ("02", stage_08),
    "Stage_09": ("02", stage_09), "Stage_10": ("02", stage_bonus),
    "Stage_11": ("03", stage_11), "Stage_12": ("03", stage_12), "Stage_13": ("03", stage_13),
    "Stage_14": ("03", stage_14), "Stage_15": ("03", stage_bonus),
    "Stage_21": ("05", stage_21), "Stage_22": ("05", stage_22), "Stage_23": ("05", stage_23),
    "Stage_24": ("05", stage_24), "Stage_25": ("05", stage_bonus),
    "Stage_26": ("06", stage_26), "Stage_27": ("06", stage_27), "Stage_28": ("06", stage_28),
    "Stage_29": ("06", stage_29), "Stage_30": ("06", stage_bonus),
}


def stage_thumb(c, name):
    act, draw = STAGES[name]
    stage_base(c, act)
    draw(c)
    c.mask(rrect(0, 0, SW, SH, 18))


# ---- Jobs ----------------------------------------------------------------------------------

def jobs():
    out = []
    for name, fn in (("Basic", char_basic), ("Ninja", char_ninja), ("Astronaut", char_astronaut),
                     ("Chef", char_chef), ("Zombie", char_zombie), ("Robot", char_robot),
                     ("Pirate", char_pirate)):
        out.append((f"Character/Character_{name}", 256, 256, fn))
    for name, fn in (("Steel", bar_steel), ("Wood", bar_wood), ("Bamboo", bar_bamboo),
                     ("Candy", bar_candy), ("Ice", bar_ice), ("Neon", bar_neon),
                     ("Gold", bar_gold), ("Rainbow", bar_rainbow)):
        out.append((f"HorizontalBar/HorizontalBar_{name}", 256, 256, fn))
    for name, fn in (("None", trail_none), ("White", trail_white), ("Fire", trail_fire),
                     ("Rainbow", trail_rainbow), ("Star", trail_star),
                     ("Lightning", trail_lightning)):
        out.append((f"Trail/Trail_{name}", 256, 256, fn))
    g = globals()
    for kind, count in (("Wall", 4), ("Floor", 4), ("Toilet", 4), ("Shower", 3), ("Sink", 3),
                        ("Cabinet", 3), ("WallProps", 3), ("TallCabinet", 3),
                        ("WasingMachine", 3)):
        fn_kind = "washingmachine" if kind == "WasingMachine" else kind.lower()
        for i in range(1, count + 1):
            out.append((f"Bathroom/BathRoom_{kind}_{i:02d}", 256, 256,
                        g[f"{fn_kind}_{i:02d}"]))
    for name in STAGES:
        out.append((f"Stage/{name}", SW, SH, name))
    return out


def run(job):
    rel, w, h, fn = job
    c = Svg(w, h)
    if isinstance(fn, str):
        stage_thumb(c, fn)
    else:
        fn(c)
    return rel, c.save(svg_path("Sprites/UI/" + rel))


if __name__ == "__main__":
    todo = [j for j in jobs() if len(sys.argv) < 2 or sys.argv[1] in j[0]]
    results = [run(j) for j in todo]
    for rel, size in results:
        print(f"{size:7d}  {rel}.svg")
    print(f"{len(results)} sprites")
