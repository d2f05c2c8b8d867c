"""Tiny deterministic raster kit for the game's generated art (python3 standard library only).

Shapes are signed distance functions in pixels (negative inside); painting turns the distance
into coverage over a one-pixel ramp, which anti-aliases edges as well as dense supersampling
would, at one sample per pixel. Canvas coordinates: x right, y down, pixel centres at +0.5.
PNGs are written as 8-bit RGBA with fixed zlib settings, so the same input gives the same bytes.
"""

import math
import struct
import zlib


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


# ---- Signed distances (pixels). Each returns (function, bounding box x0, y0, x1, y1). ----

class Shape:
    def __init__(self, f, box):
        self.f = f
        self.box = box

    def grow(self, r):
        """The shape widened by r pixels (an outline when painted under the original)."""
        f = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: f(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def __and__(self, other):
        f, g = self.f, other.f
        a, b = self.box, other.box
        return Shape(lambda x, y: max(f(x, y), g(x, y)),
                     (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])))

    def __or__(self, other):
        f, g = self.f, other.f
        a, b = self.box, other.box
        return Shape(lambda x, y: min(f(x, y), g(x, y)),
                     (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])))

    def __sub__(self, other):
        f, g = self.f, other.f
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.box)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    # Scaled-circle approximation: exact on the axes, close enough for soft art elsewhere.
    m = min(rx, ry)
    return Shape(lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return Shape(f, (x0, y0, x1, y1))


def capsule(ax, ay, bx, by, r, r2=None):
    """A thick segment with round ends; radius r at a, r2 (default r) at b."""
    r2 = r if r2 is None else r2
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - (r + (r2 - r) * t)
    m = max(r, r2)
    return Shape(f, (min(ax, bx) - m, min(ay, by) - m, max(ax, bx) + m, max(ay, by) + m))


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / ((ex * ex + ey * ey) or 1e-9))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def ring(cx, cy, r, w):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2,
                 (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


def arc(cx, cy, r, w, a0, a1):
    """Part of a ring from angle a0 to a1 (degrees, 0 = +x, clockwise on screen), round ends."""
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    lo, hi = min(a0, a1), max(a0, a1)

    def f(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx))
        for k in (-360, 0, 360):
            if lo <= a + k <= hi:
                return abs(math.hypot(x - cx, y - cy) - r) - w / 2
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - w / 2
    return Shape(f, (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


def star(cx, cy, ro, ri, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + 180 * i / points)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def halfplane(nx, ny, c):
    """Points with nx*x + ny*y > c are outside (n a unit vector)."""
    return Shape(lambda x, y: nx * x + ny * y - c, (-1e9, -1e9, 1e9, 1e9))


# ---- Canvas ----

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)  # straight-alpha RGBA, 0..1

    def blend(self, i, c, a):
        """Source-over of colour c with coverage a at flat pixel index i."""
        a *= c[3]
        if a <= 0:
            return
        p = self.px
        da = p[i + 3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            p[i + k] = (c[k] * a + p[i + k] * da * (1 - a)) / oa
        p[i + 3] = oa

    def paint(self, shape, color, soft=1.0):
        """Fills a shape; color is an RGBA tuple or a function (x, y) -> RGBA. soft: edge ramp in
        pixels (1 for crisp anti-aliased edges, larger for glows)."""
        x0, y0, x1, y1 = shape.box
        x0 = max(0, int(math.floor(x0 - soft)))
        y0 = max(0, int(math.floor(y0 - soft)))
        x1 = min(self.w, int(math.ceil(x1 + soft)) + 1)
        y1 = min(self.h, int(math.ceil(y1 + soft)) + 1)
        f = shape.f
        fn = callable(color)
        for y in range(y0, y1):
            py = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                px = x + 0.5
                d = f(px, py)
                a = 0.5 - d / soft
                if a <= 0:
                    continue
                if a > 1:
                    a = 1.0
                self.blend((row + x) * 4, color(px, py) if fn else color, a)

    def mask(self, shape):
        """Multiplies alpha by the shape's coverage (rounded corners of a thumbnail)."""
        f = shape.f
        for y in range(self.h):
            for x in range(self.w):
                a = clamp(0.5 - f(x + 0.5, y + 0.5))
                if a < 1:
                    self.px[(y * self.w + x) * 4 + 3] *= a

    def shape(self, s, fill, outline=None, width=0.0):
        """Fill with an outline of `width` pixels around it (casual-game ink lines)."""
        if outline is not None and width > 0:
            self.paint(s.grow(width), outline)
        self.paint(s, fill)

    def fill(self, color):
        fn = callable(color)
        for y in range(self.h):
            for x in range(self.w):
                self.blend((y * self.w + x) * 4, color(x + 0.5, y + 0.5) if fn else color, 1.0)

    def png(self):
        raw = bytearray()
        prev = None
        p = self.px
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = (y * self.w + x) * 4
                a = p[i + 3]
                if a <= 0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(int(clamp(p[i + k]) * 255 + 0.5) for k in range(3))
                row.append(int(clamp(a) * 255 + 0.5))
            raw += _filter_row(row, prev)
            prev = row
        return _png_bytes(self.w, self.h, bytes(raw))

    def save(self, path):
        data = self.png()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)


def _filter_row(row, prev):
    """Picks the PNG row filter with the smallest sum of bytes (the usual heuristic)."""
    n = len(row)
    if prev is None:
        prev = bytes(n)
    best = None
    for ftype in (0, 1, 2, 4):
        out = bytearray([ftype])
        for i in range(n):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            if ftype == 0:
                v = row[i]
            elif ftype == 1:
                v = row[i] - a
            elif ftype == 2:
                v = row[i] - b
            else:
                c = prev[i - 4] if i >= 4 else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa <= pb and pa <= pc else b if pb <= pc else c
                v = row[i] - pr
            out.append(v & 0xFF)
        score = sum(v if v < 128 else 256 - v for v in out[1:])
        if best is None or score < best[0]:
            best = (score, out)
    return best[1]


def _png_bytes(w, h, raw):
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
