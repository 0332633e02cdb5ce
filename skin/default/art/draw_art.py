#!/usr/bin/python3
"""Draws the default skin's system pictures as RGBA PNG files.

Usage: draw_art.py SKIN_DIR      writes every picture below SKIN_DIR (e.g. skin/default)
       draw_art.py --check SKIN_DIR
                                 draws into memory and fails unless the files below SKIN_DIR
                                 are byte-identical and the corner strip has its exact pixels

Only the Python standard library is used: shapes are tested point by point on a fine sample
grid inside each pixel, so the coverage of a pixel becomes its alpha. Coordinates are pixel
units with y growing downward; pixel (i, j) covers the square [i, i+1] x [j, j+1], so a shape
edge on a whole number lies on a pixel boundary and stays crisp.
"""

import math
import struct
import sys
import zlib

# The skin's palette: text grey, accent blue, the two bar backgrounds (for previews only).
INK = (83, 83, 83, 255)
FAINT = (83, 83, 83, 64)  # inactive level marks: the same ink, mostly see-through
BLUE = (51, 166, 255, 255)
RED = (226, 72, 58, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)

SAMPLES = 16  # samples per pixel side for shape coverage


# ---------------------------------------------------------------------------------------------
# Shapes: an inside test plus a bounding box (x0, y0, x1, y1).


class Shape:
    def __init__(self, inside, box):
        self.inside = inside
        self.box = box

    def __or__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) or b.inside(x, y), _box_union(a.box, b.box))

    def __sub__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and not b.inside(x, y), a.box)

    def __and__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and b.inside(x, y), _box_inter(a.box, b.box))


def _box_union(p, q):
    return (min(p[0], q[0]), min(p[1], q[1]), max(p[2], q[2]), max(p[3], q[3]))


def _box_inter(p, q):
    return (max(p[0], q[0]), max(p[1], q[1]), min(p[2], q[2]), min(p[3], q[3]))


def union(*shapes):
    out = shapes[0]
    for s in shapes[1:]:
        out = out | s
    return out


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1))


def rrect_sd(x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sd(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return sd


def rrect(x0, y0, x1, y1, r):
    sd = rrect_sd(x0, y0, x1, y1, r)
    return Shape(lambda x, y: sd(x, y) < 0, (x0, y0, x1, y1))


def circle(cx, cy, r):
    rr = r * r
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < rr, (cx - r, cy - r, cx + r, cy + r))


def arc_band(cx, cy, r0, r1, mid_deg, half_span_deg):
    """Part of the ring r0 <= d < r1 around (cx, cy) whose direction lies within half_span_deg
    of mid_deg (0 = right, 90 = up)."""
    m = math.radians(mid_deg)
    ux, uy = math.cos(m), -math.sin(m)
    cos_limit = math.cos(math.radians(half_span_deg))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        return r0 <= d < r1 and d > 0 and (dx * ux + dy * uy) / d >= cos_limit

    return Shape(inside, (cx - r1, cy - r1, cx + r1, cy + r1))


def segment(x0, y0, x1, y1, width, round_caps=False):
    """A stroke of the given width along the segment, with flat or round ends."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    hw = width / 2

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / ll
        if not round_caps and (t < 0 or t > 1):
            return False
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) < hw

    return Shape(inside, (min(x0, x1) - hw, min(y0, y1) - hw, max(x0, x1) + hw, max(y0, y1) + hw))


def polygon(points):
    """A filled polygon (non-zero winding)."""
    n = len(points)

    def inside(x, y):
        wind = 0
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            side = (bx - ax) * (y - ay) - (x - ax) * (by - ay)
            if ay <= y < by and side > 0:
                wind += 1
            elif by <= y < ay and side < 0:
                wind -= 1
        return wind != 0

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def bitmap(x0, y0, rows):
    """Pixel art: each "#" in the rows is one whole pixel, the first row's first column at
    pixel (x0, y0)."""
    cells = {(x0 + i, y0 + j) for j, row in enumerate(rows) for i, ch in enumerate(row) if ch == "#"}
    w = max(len(r) for r in rows)
    return Shape(lambda x, y: (math.floor(x), math.floor(y)) in cells, (x0, y0, x0 + w, y0 + len(rows)))


def grown(points, d):
    """The polygon widened by d on every side (its outline swept by a disc of radius d)."""
    n = len(points)
    edges = [segment(*points[i], *points[(i + 1) % n], 2 * d, round_caps=True) for i in range(n)]
    return union(polygon(points), *edges)


# ---------------------------------------------------------------------------------------------
# Canvas: premultiplied RGBA floats, composited "over".


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def _cover_pixels(self, shape, samples):
        x0, y0, x1, y1 = shape.box
        i0, j0 = max(0, math.floor(x0)), max(0, math.floor(y0))
        i1, j1 = min(self.w, math.ceil(x1)), min(self.h, math.ceil(y1))
        offs = [(k + 0.5) / samples for k in range(samples)]
        total = samples * samples
        for j in range(j0, j1):
            for i in range(i0, i1):
                hits = 0
                for oy in offs:
                    for ox in offs:
                        if shape.inside(i + ox, j + oy):
                            hits += 1
                if hits:
                    yield i, j, hits / total

    def fill(self, shape, colour, samples=SAMPLES):
        r, g, b, a = (c / 255 for c in colour)
        for i, j, cov in self._cover_pixels(shape, samples):
            self.blend(i, j, r, g, b, a * cov)

    def erase(self, shape, samples=SAMPLES):
        """Makes the shape's area see-through again (a cut-out)."""
        for i, j, cov in self._cover_pixels(shape, samples):
            p = self.px[j * self.w + i]
            for k in range(4):
                p[k] *= 1 - cov

    def field(self, alpha_at, colour, samples=4):
        """Paints colour with an alpha that varies over the picture (glows)."""
        r, g, b, a = (c / 255 for c in colour)
        offs = [(k + 0.5) / samples for k in range(samples)]
        for j in range(self.h):
            for i in range(self.w):
                cov = sum(alpha_at(i + ox, j + oy) for oy in offs for ox in offs)
                cov /= samples * samples
                if cov > 0:
                    self.blend(i, j, r, g, b, a * cov)

    def blend(self, i, j, r, g, b, a):
        p = self.px[j * self.w + i]
        keep = 1 - a
        p[0] = r * a + p[0] * keep
        p[1] = g * a + p[1] * keep
        p[2] = b * a + p[2] * keep
        p[3] = a + p[3] * keep

    def set_alpha_pixel(self, i, j, colour, alpha):
        r, g, b = (c / 255 for c in colour[:3])
        self.px[j * self.w + i] = [r * alpha, g * alpha, b * alpha, alpha]

    def paste(self, other, x, y):
        for j in range(other.h):
            for i in range(other.w):
                self.px[(y + j) * self.w + x + i] = list(other.px[j * other.w + i])

    def rgba_rows(self):
        rows = []
        for j in range(self.h):
            row = bytearray()
            for i in range(self.w):
                r, g, b, a = self.px[j * self.w + i]
                a8 = round(min(max(a, 0.0), 1.0) * 255)
                if a8 == 0:
                    row += b"\0\0\0\0"  # fully clear pixels carry no colour
                    continue
                row += bytes(min(255, round(c / a * 255)) for c in (r, g, b))
                row.append(a8)
            rows.append(bytes(row))
        return rows


def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in canvas.rgba_rows())  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def strip(frames):
    """Stacks equally sized frames top-down into one picture."""
    w, h = frames[0].w, frames[0].h
    out = Canvas(w, h * len(frames))
    for k, f in enumerate(frames):
        out.paste(f, 0, k * h)
    return out


# ---------------------------------------------------------------------------------------------
# Corner strip: exact quarter-circle coverage.

CORNER = 10  # piece size and radius


def disc_coverage(cx, cy, r, x0, y0, x1, y1, steps=4000):
    """Area of the disc ((cx, cy), r) inside the square [x0, x1] x [y0, y1]: the disc's height
    over each column, integrated with the midpoint rule (error far below one alpha step)."""
    area = 0.0
    dx = (x1 - x0) / steps
    for k in range(steps):
        x = x0 + (k + 0.5) * dx - cx
        if abs(x) >= r:
            continue
        s = math.sqrt(r * r - x * x)
        lo, hi = max(y0, cy - s), min(y1, cy + s)
        if hi > lo:
            area += (hi - lo) * dx
    return area / ((x1 - x0) * (y1 - y0))


def corner_strip():
    """Four 10 x 10 pieces, top-left, top-right, bottom-left, bottom-right: black outside the
    quarter circle of radius 10 around the piece's inner corner, clear inside it."""
    out = Canvas(CORNER, 4 * CORNER)
    centres = [(CORNER, CORNER), (0, CORNER), (CORNER, 0), (0, 0)]
    for piece, (cx, cy) in enumerate(centres):
        for j in range(CORNER):
            for i in range(CORNER):
                cov = disc_coverage(cx, cy, CORNER, i, j, i + 1, j + 1)
                alpha = round((1 - cov) * 255) / 255
                out.set_alpha_pixel(i, piece * CORNER + j, BLACK, alpha)
    return out


# ---------------------------------------------------------------------------------------------
# Menu pictures.


def blue_selector():
    """92 x 92 highlight blitted over the chosen 80 x 80 icon (which sits at 6..86): a crisp
    two-pixel rounded frame at 2..4 with a soft glow on both sides; the middle stays clear."""
    c = Canvas(92, 92)
    sd = rrect_sd(2, 2, 90, 90, 16)

    def glow(x, y):
        d = sd(x, y)
        if d > 2:
            return 0.0
        if d > 0:  # outside the frame
            return 0.35 * (1 - d / 2) ** 2
        if d > -2:  # the frame line itself
            return 0.0
        if d > -7:  # inside, fading toward the icon
            return 0.40 * (1 - (-d - 2) / 5) ** 2
        return 0.0

    c.field(glow, BLUE, samples=6)
    c.fill(rrect(2, 2, 90, 90, 16) - rrect(4, 4, 88, 88, 14), (51, 166, 255, 235))
    return c


def blank_tile():
    """80 x 80 background of the two-letter icons: a light rounded tile with a fine rim and a
    soft shadow, clear around it."""
    c = Canvas(80, 80)
    c.fill(rrect(3, 4, 77, 78, 15), (0, 0, 0, 28))  # shadow, one pixel low
    c.fill(rrect(3, 3, 77, 77, 15), (200, 207, 216, 255))  # rim
    c.fill(rrect(4, 4, 76, 76, 14), (242, 245, 248, 255))  # face
    return c


# ---------------------------------------------------------------------------------------------
# Title-bar pictures (18 x 18 frames).

ICON = 18


def wifi_frame(level):
    """Level 0: nothing lit; 1..4: the dot and then each arc lit from the inside out."""
    c = Canvas(ICON, ICON)
    cx, cy, span = 9, 16, 42
    parts = [
        arc_band(cx, cy, 0, 3, 90, span),
        arc_band(cx, cy, 5, 7, 90, span),
        arc_band(cx, cy, 9, 11, 90, span),
        arc_band(cx, cy, 13, 15, 90, span),
    ]
    for k, part in enumerate(parts):
        c.fill(part, INK if k < level else FAINT)
    return c


def battery_body(c):
    """Outline of the cell (16 x 10 at rows 4..13) with its terminal on the right."""
    c.fill(rrect(0, 4, 16, 14, 1.5) - rrect(1, 5, 15, 13, 0.5), INK)
    c.fill(rrect(16, 7, 18, 11, 0.5) | rect(16, 7, 17, 11), INK)


FILL_X0, FILL_X1 = 2, 14  # the charge bar's room inside the outline
FILL_Y0, FILL_Y1 = 6, 12

# A lightning bolt across the middle of the cell; its horizontal edges lie on pixel rows.
BOLT = [(9.5, 3), (5.5, 10), (8.7, 10), (7.5, 15.5), (12.5, 7.8), (9.5, 7.8), (12.5, 3)]


def battery_frame(level, charging):
    """level 0 (empty) .. 8 (full); the bar grows in whole pixels."""
    c = Canvas(ICON, ICON)
    battery_body(c)
    width = int((FILL_X1 - FILL_X0) * level / 8 + 0.5)
    if width:
        colour = BLUE if charging else RED if level == 1 else INK
        c.fill(rect(FILL_X0, FILL_Y0, FILL_X0 + width, FILL_Y1), colour)
    if charging:
        # a clear rim of one pixel keeps the bolt apart from the bar and the outline
        c.erase(grown(BOLT, 1.0))
        c.fill(polygon(BOLT), INK)
    return c


def battery_unknown():
    c = Canvas(ICON, ICON)
    battery_body(c)
    c.fill(bitmap(6, 6, [
        ".###.",
        "#...#",
        "...#.",
        "..#..",
        ".....",
        "..#..",
    ]), INK)
    return c


def volume_frame(level):
    """A speaker with three waves; 0..3 of them lit."""
    c = Canvas(ICON, ICON)
    c.fill(rect(1, 7, 4, 11), INK)
    c.fill(polygon([(4, 7), (8, 3), (8, 15), (4, 11)]), INK)
    waves = [
        arc_band(8, 9, 2.5, 4.0, 0, 50),
        arc_band(8, 9, 5.5, 7.0, 0, 50),
        arc_band(8, 9, 8.5, 10.0, 0, 50),
    ]
    for k, wave in enumerate(waves):
        c.fill(wave, INK if k < level else FAINT)
    return c


# ---------------------------------------------------------------------------------------------
# Foot-bar key pictures (18 x 18 frames): the d-pad, then the round X, Y, A, B keys.


def nav_frame():
    """A d-pad: a cross with arms six pixels wide and a small arrow in each arm."""
    c = Canvas(ICON, ICON)
    c.fill(rrect(6, 1, 12, 17, 1.5) | rrect(1, 6, 17, 12, 1.5), INK)
    c.fill(bitmap(7, 3, [".##.", "####"]), WHITE)  # up
    c.fill(bitmap(7, 13, ["####", ".##."]), WHITE)  # down
    c.fill(bitmap(3, 7, [".#", "##", "##", ".#"]), WHITE)  # left
    c.fill(bitmap(13, 7, ["#.", "##", "##", "#."]), WHITE)  # right
    return c


# The key letters stand on whole pixel rows 4..13 (ten pixels high, centred on the key) with
# two-pixel strokes; upright strokes lie on whole columns, slanted ones are anti-aliased.
TOP, BOTTOM = 4, 14
STROKE = 2.1
CAP = rect(0, TOP, ICON, BOTTOM)


def letter_x():
    return (segment(5, 3, 13, 15, STROKE) | segment(13, 3, 5, 15, STROKE)) & CAP


def letter_y():
    arms = segment(4.7, 2.6, 9.0, 9.4, STROKE) | segment(13.3, 2.6, 9.0, 9.4, STROKE)
    return (arms | rect(8, 9, 10, BOTTOM)) & CAP


def letter_a():
    apex_y = 3.0
    legs = segment(9, apex_y, 4.6, 15.5, STROKE) | segment(9, apex_y, 13.4, 15.5, STROKE)
    return (legs | rect(6, 10, 12, 12)) & CAP


def letter_b():
    stem = rect(5, TOP, 7, BOTTOM)
    bars = rect(5, 4, 10, 6) | rect(5, 8, 10, 10) | rect(5, 12, 10.5, 14)
    bowls = arc_band(10, 7, 1, 3, 0, 90.01) | arc_band(10.5, 11, 1, 3, 0, 90.01)
    return stem | bars | bowls


def key_frame(letter):
    c = Canvas(ICON, ICON)
    c.fill(circle(9, 9, 8), INK)
    c.fill(letter(), WHITE)
    return c


# ---------------------------------------------------------------------------------------------


def pictures():
    corners = corner_strip()
    return {
        "sysres/pocketron/icons/blueselector.png": blue_selector(),
        "sysres/pocketron/icons/roundcorners.png": corners,
        "sys.res/pocketron/icons/roundcorners.png": corners,
        "pocketron/blank.png": blank_tile(),
        "sysres/pocketron/titlebar_icons/wifi.png": strip([wifi_frame(k) for k in range(5)]),
        "sysres/pocketron/titlebar_icons/withcharging.png":
            strip([battery_frame(k, True) for k in range(9)]),
        "sysres/pocketron/titlebar_icons/without_charging.png":
            strip([battery_frame(k, False) for k in range(9)]),
        "sysres/pocketron/titlebar_icons/battery_unknown.png": battery_unknown(),
        "sysres/pocketron/titlebar_icons/soundvolume.png": strip([volume_frame(k) for k in range(4)]),
        "sysres/pocketron/footbar_icons/footbar.png":
            strip([nav_frame()] + [key_frame(f) for f in (letter_x, letter_y, letter_a, letter_b)]),
    }


def check_corners(canvas):
    """The strip's promises: opaque black at each piece's far corner, clear at its inner one,
    and the pieces mirror each other exactly."""
    problems = []
    rows = canvas.rgba_rows()

    def pixel(i, j):
        return tuple(rows[j][4 * i:4 * i + 4])

    far = [(0, 0), (9, 0), (0, 9), (9, 9)]
    inner = [(9, 9), (0, 9), (9, 0), (0, 0)]
    for piece in range(4):
        if pixel(far[piece][0], piece * 10 + far[piece][1]) != (0, 0, 0, 255):
            problems.append(f"piece {piece}: far corner not opaque black")
        if pixel(inner[piece][0], piece * 10 + inner[piece][1])[3] != 0:
            problems.append(f"piece {piece}: inner corner not clear")
    for j in range(10):
        for i in range(10):
            a = pixel(i, j)
            mirrors = [pixel(9 - i, 10 + j), pixel(i, 29 - j), pixel(9 - i, 39 - j)]
            if any(m != a for m in mirrors):
                problems.append(f"pieces differ from mirrored top-left at ({i}, {j})")
            # the centre of the pixel lies inside the radius exactly when it is more clear
            # than opaque
            inside = math.hypot(10 - (i + 0.5), 10 - (j + 0.5)) < 10
            if inside != (a[3] < 128):
                problems.append(f"alpha {a[3]} at ({i}, {j}) disagrees with the radius")
    return problems


def check_or_write(path, data, check, failures):
    """With check, adds a line to failures when the file at path does not hold data; otherwise
    writes data there. True when it wrote."""
    if not check:
        with open(path, "wb") as f:
            f.write(data)
        return True
    try:
        with open(path, "rb") as f:
            same = f.read() == data
    except OSError:
        same = False
    if not same:
        failures.append(f"{path} differs from what the sources draw")
    return False


def main(argv):
    import os

    check = len(argv) == 3 and argv[1] == "--check"
    if len(argv) != 2 and not check:
        sys.stderr.write(__doc__)
        return 2
    skin = argv[-1]
    pics = pictures()
    failures = check_corners(pics["sysres/pocketron/icons/roundcorners.png"])
    for rel, canvas in pics.items():
        path = os.path.join(skin, rel)
        data = png_bytes(canvas)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        if check_or_write(path, data, check, failures):
            print(f"{path} {canvas.w}x{canvas.h}")
    for line in failures:
        print(line, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
