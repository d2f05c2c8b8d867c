"""Tiny SVG kit for the game's generated art (python3 standard library only).

The generators describe each sprite with flat shapes (circles, rounded boxes, capsules, polygons),
ink outlines and simple gradients; this kit writes them as a plain SVG file that a vector editor
opens as shapes with fills and strokes. `rsvg-convert` (see render.sh) turns the SVG into the PNG
the game loads. Coordinates: pixels, x right, y down, origin top left, the same as the SVG's.

An outline is the shape widened by r pixels (`shape.grow(r)`): drawn as the shape with a round-
joined stroke 2r wide in the outline colour. Colours are (r, g, b, a) tuples in 0..1; a paint is a
colour, a `Linear` gradient, a `Pattern`, or a function (svg, shape) that paints the shape itself
(stripes, grain: a base colour and detail clipped to the shape).
"""

import math
import os


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def shade(c, k):
    """Lighter for k > 0 (towards white), darker for k < 0 (towards black)."""
    if k >= 0:
        return (c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3])
    return (c[0] * (1 + k), c[1] * (1 + k), c[2] * (1 + k), c[3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def num(v):
    """A coordinate as short, stable text (two decimals at most)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rgb(c):
    return "#%02x%02x%02x" % tuple(int(clamp(c[k]) * 255 + 0.5) for k in range(3))


# ---- Paints ----------------------------------------------------------------------------------

class Linear:
    """A linear gradient in canvas pixels from (x1, y1) to (x2, y2); stops: (0..1, colour)."""

    def __init__(self, x1, y1, x2, y2, stops):
        self.p = (x1, y1, x2, y2)
        self.stops = stops

    def define(self, svg):
        x1, y1, x2, y2 = self.p
        stops = "".join(
            f'<stop offset="{num(t)}" stop-color="{rgb(c)}"'
            + (f' stop-opacity="{num(c[3])}"' if c[3] < 1 else "") + "/>"
            for t, c in self.stops)
        return svg.define(
            f'<linearGradient id="{{id}}" gradientUnits="userSpaceOnUse" x1="{num(x1)}" '
            f'y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">{stops}</linearGradient>', "g")


def vshade(base, y0, y1, top=0.35, bottom=-0.3):
    """The colour lit from above: lighter at y0, darker at y1."""
    stops = [(0, shade(base, top)), (1, shade(base, bottom))]
    if top * bottom < 0:  # lightening and darkening meet in the plain colour
        stops.insert(1, (top / (top - bottom), base))
    return Linear(0, y0, 0, y1, stops)


class Pattern:
    """A tile of w x h pixels repeated over the canvas from its origin: a background colour and
    (shape, colour) pairs drawn in the tile's own coordinates."""

    def __init__(self, w, h, background, parts, transform=None):
        self.w, self.h = w, h
        self.background = background
        self.parts = parts
        self.transform = transform

    def define(self, svg):
        body = [f'<rect width="{num(self.w)}" height="{num(self.h)}" fill="{rgb(self.background)}"/>']
        for shape, color in self.parts:
            body += shape.elements(_paint_attrs(svg, color), svg)
        tr = f' patternTransform="{self.transform}"' if self.transform else ""
        return svg.define(
            f'<pattern id="{{id}}" patternUnits="userSpaceOnUse" width="{num(self.w)}" '
            f'height="{num(self.h)}"{tr}>' + "".join(body) + "</pattern>", "p")


def _paint_attrs(svg, color, opaque=False):
    if isinstance(color, (Linear, Pattern)):
        return f'fill="url(#{color.define(svg)})"'
    attrs = f'fill="{rgb(color)}"'
    if color[3] < 1 and not opaque:
        attrs += f' fill-opacity="{num(color[3])}"'
    return attrs


# ---- Shapes ----------------------------------------------------------------------------------

class Shape:
    def grow(self, r):
        """The shape widened by r pixels (an outline when painted under the original)."""
        return Grown(self, r)

    def __or__(self, other):
        return Union([self, other])

    def __and__(self, other):
        return Clipped(self, other)

    def __sub__(self, other):
        return Cut(self, other)

    def elements(self, attrs, svg):
        raise NotImplementedError


class Prim(Shape):
    """One SVG element: tag and its geometry attributes."""

    def __init__(self, tag, geometry):
        self.tag = tag
        self.geometry = geometry

    def elements(self, attrs, svg):
        return [f"<{self.tag} {self.geometry} {attrs}/>"]


class Union(Shape):
    def __init__(self, parts):
        self.parts = []
        for p in parts:
            self.parts += p.parts if isinstance(p, Union) else [p]

    def elements(self, attrs, svg):
        return [e for p in self.parts for e in p.elements(attrs, svg)]


class Grown(Shape):
    def __init__(self, shape, r):
        self.shape, self.r = shape, r

    def elements(self, attrs, svg):
        # The stroke takes the fill's paint.
        fill = attrs.split('fill="', 1)[1].split('"', 1)[0]
        stroke = f'stroke="{fill}" stroke-width="{num(2 * self.r)}" stroke-linejoin="round"'
        return self.shape.elements(attrs + " " + stroke, svg)


class Clipped(Shape):
    """The part of a shape inside another."""

    def __init__(self, shape, clip):
        self.shape, self.clip = shape, clip

    def elements(self, attrs, svg):
        cid = svg.define('<clipPath id="{id}">' + "".join(self.clip.elements("", svg)) +
                         "</clipPath>", "c")
        return [f'<g clip-path="url(#{cid})">'] + self.shape.elements(attrs, svg) + ["</g>"]


class Cut(Shape):
    """A shape with another taken out of it."""

    def __init__(self, shape, hole):
        self.shape, self.hole = shape, hole

    def elements(self, attrs, svg):
        mid = svg.define(
            f'<mask id="{{id}}" maskUnits="userSpaceOnUse" x="0" y="0" width="{svg.w}" '
            f'height="{svg.h}"><rect width="{svg.w}" height="{svg.h}" fill="#ffffff"/>' +
            "".join(self.hole.elements('fill="#000000"', svg)) + "</mask>", "m")
        return [f'<g mask="url(#{mid})">'] + self.shape.elements(attrs, svg) + ["</g>"]


def circle(cx, cy, r):
    return Prim("circle", f'cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"')


def ellipse(cx, cy, rx, ry):
    return Prim("ellipse", f'cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}"')


def rrect(x0, y0, x1, y1, r=0.0):
    g = f'x="{num(x0)}" y="{num(y0)}" width="{num(x1 - x0)}" height="{num(y1 - y0)}"'
    if r > 0:
        g += f' rx="{num(r)}"'
    return Prim("rect", g)


def path(d):
    return Prim("path", f'd="{d}"')


def polygon(pts):
    return Prim("polygon", 'points="' + " ".join(f"{num(x)},{num(y)}" for x, y in pts) + '"')


def capsule(ax, ay, bx, by, r, r2=None):
    """A thick segment with round ends; radius r at a, r2 (default r) at b: the two circles and
    the band along their outer tangents, as one path."""
    r2 = r if r2 is None else r2
    dx, dy = bx - ax, by - ay
    d = math.hypot(dx, dy)
    if d <= abs(r - r2) + 1e-6:
        return circle(ax, ay, r) if r >= r2 else circle(bx, by, r2)
    ux, uy = dx / d, dy / d
    px, py = -uy, ux
    ca = (r - r2) / d
    sa = math.sqrt(1 - ca * ca)
    n1 = (ux * ca + px * sa, uy * ca + py * sa)
    n2 = (ux * ca - px * sa, uy * ca - py * sa)
    big_b = 1 if ca < 0 else 0  # the far side of b spans more than half its circle
    return path(
        f"M{num(ax + r * n1[0])} {num(ay + r * n1[1])}"
        f"L{num(bx + r2 * n1[0])} {num(by + r2 * n1[1])}"
        f"A{num(r2)} {num(r2)} 0 {big_b} 0 {num(bx + r2 * n2[0])} {num(by + r2 * n2[1])}"
        f"L{num(ax + r * n2[0])} {num(ay + r * n2[1])}"
        f"A{num(r)} {num(r)} 0 {1 - big_b} 0 {num(ax + r * n1[0])} {num(ay + r * n1[1])}Z")


def ring(cx, cy, r, w):
    """A band w wide around a circle of radius r (even-odd: the hole stays open)."""
    def loop(rr):
        return (f"M{num(cx - rr)} {num(cy)}A{num(rr)} {num(rr)} 0 1 0 {num(cx + rr)} {num(cy)}"
                f"A{num(rr)} {num(rr)} 0 1 0 {num(cx - rr)} {num(cy)}Z")
    return Prim("path", f'd="{loop(r + w / 2)}{loop(r - w / 2)}" fill-rule="evenodd"')


def arc(cx, cy, r, w, a0, a1):
    """Part of a ring from angle a0 to a1 (degrees, 0 = +x, clockwise on screen), round ends."""
    def at(rr, a):
        return cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a))
    ro, ri, h = r + w / 2, r - w / 2, w / 2
    big = 1 if abs(a1 - a0) > 180 else 0
    p0, p1, q1, q0 = at(ro, a0), at(ro, a1), at(ri, a1), at(ri, a0)
    return path(f"M{num(p0[0])} {num(p0[1])}A{num(ro)} {num(ro)} 0 {big} 1 {num(p1[0])} {num(p1[1])}"
                f"A{num(h)} {num(h)} 0 0 1 {num(q1[0])} {num(q1[1])}"
                f"A{num(ri)} {num(ri)} 0 {big} 0 {num(q0[0])} {num(q0[1])}"
                f"A{num(h)} {num(h)} 0 0 1 {num(p0[0])} {num(p0[1])}Z")


def star(cx, cy, ro, ri, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + 180 * i / points)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def below(f, x0, x1, bottom, step=4):
    """The area under the curve y = f(x) from x0 to x1 down to y = bottom (hills, ground)."""
    xs = [x0 + (x1 - x0) * i / math.ceil((x1 - x0) / step) for i in range(math.ceil((x1 - x0) / step) + 1)]
    return polygon([(x, f(x)) for x in xs] + [(x1, bottom), (x0, bottom)])


def band(f, x0, x1, w, step=4):
    """A line w pixels thick along y = f(x) from x0 to x1 (a rope, a grain line)."""
    n = math.ceil((x1 - x0) / step)
    xs = [x0 + (x1 - x0) * i / n for i in range(n + 1)]
    return polygon([(x, f(x) - w / 2) for x in xs] + [(x, f(x) + w / 2) for x in reversed(xs)])


def vband(f, y0, y1, w, step=4):
    """A line w pixels thick along x = f(y) from y0 to y1."""
    n = math.ceil((y1 - y0) / step)
    ys = [y0 + (y1 - y0) * i / n for i in range(n + 1)]
    return polygon([(f(y) - w / 2, y) for y in ys] + [(f(y) + w / 2, y) for y in reversed(ys)])


# ---- Document --------------------------------------------------------------------------------

class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.clip = None
        self._ids = {}

    def define(self, text, prefix):
        """Adds a definition once (the same text twice shares one id) and returns its id."""
        if text in self._ids:
            return self._ids[text]
        ident = f"{prefix}{len(self._ids) + 1}"
        self._ids[text] = ident
        self.defs.append(text.replace("{id}", ident))
        return ident

    def paint(self, shape, color, soft=1.0):
        """Fills a shape. soft: edge ramp in pixels; above 1 the shape is blurred (glows)."""
        if callable(color) and not isinstance(color, (Linear, Pattern)):
            color(self, shape)
            return
        els = shape.elements(_paint_attrs(self, color, opaque=True), self)
        # A see-through colour goes on the group, so overlapping parts of one shape and its
        # outline stroke cover once, as one shape would.
        if not isinstance(color, (Linear, Pattern)) and color[3] < 1:
            els = [f'<g opacity="{num(color[3])}">'] + els + ["</g>"]
        if soft > 1:
            fid = self.define(
                f'<filter id="{{id}}" filterUnits="userSpaceOnUse" x="0" y="0" width="{self.w}" '
                f'height="{self.h}"><feGaussianBlur stdDeviation="{num(soft / 2.5)}"/></filter>', "f")
            els = [f'<g filter="url(#{fid})">'] + els + ["</g>"]
        self.body += els

    def fill(self, color):
        self.paint(rrect(0, 0, self.w, self.h), color)

    def mask(self, shape):
        """Keeps only what lies inside the shape (rounded corners of a thumbnail)."""
        self.clip = shape

    def text(self):
        body = self.body
        if self.clip is not None:
            cid = self.define('<clipPath id="{id}">' + "".join(self.clip.elements("", self)) +
                              "</clipPath>", "c")
            body = [f'<g clip-path="url(#{cid})">'] + body + ["</g>"]
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
               f'viewBox="0 0 {self.w} {self.h}">']
        if self.defs:
            out += ["<defs>"] + ["  " + d for d in self.defs] + ["</defs>"]
        out += body
        out.append("</svg>")
        return "\n".join(out) + "\n"

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = self.text()
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
        return len(data)


# ---- Where things go -------------------------------------------------------------------------

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_ROOT = os.path.join(HERE, "svg")  # mirrors assets/Resources/: svg/<dir>/<name>.svg


def svg_path(rel):
    """tools/art/svg/<rel>.svg for the PNG assets/Resources/<rel>.png."""
    return os.path.join(SVG_ROOT, rel + ".svg")


def clear_folder(rel):
    """Removes the SVGs of one output folder before a generator writes it again, so a sprite a
    generator no longer draws does not linger."""
    folder = os.path.join(SVG_ROOT, rel)
    if os.path.isdir(folder):
        for name in os.listdir(folder):
            if name.endswith(".svg"):
                os.remove(os.path.join(folder, name))


# ---- Painters --------------------------------------------------------------------------------

def lit(y0, y1, top, bottom):
    """Light over any paint, as `shade` does to one colour: white at y0 (top > 0) fading to black
    at y1 (bottom < 0), see-through where the shade is zero."""
    def at(k):
        return with_alpha(hexc("FFFFFF"), k) if k >= 0 else with_alpha(hexc("000000"), -k)
    stops = [(0, at(top))]
    if top * bottom < 0:
        t = top / (top - bottom)
        stops += [(t, at(0) if top > 0 else with_alpha(hexc("000000"), 0)),
                  (t, with_alpha(hexc("000000"), 0) if top > 0 else at(0))]
    stops.append((1, at(bottom)))
    return Linear(0, y0, 0, y1, stops)


def detailed(base, parts, light=None):
    """A painter: the shape in `base`, then each (shape, colour) of `parts` inside it, then the
    `light` gradient (from `lit`) over all of it."""
    def paint(svg, shape):
        svg.paint(shape, base)
        for s, col in parts:
            svg.paint(s & shape, col)
        if light is not None:
            svg.paint(shape, light)
    return paint
