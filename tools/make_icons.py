#!/usr/bin/env python3
"""Draws all of the program's icon artwork and writes it into assets/graphics/.

Usage:  python3 tools/make_icons.py [output-folder]
        (default output folder: assets/graphics next to this tools/ folder)

Every picture is drawn here from simple shapes (lines, circles, polygons, arcs) and
from a small stroke font defined in this file; nothing is taken from other artwork
or from font files. Only the Python standard library is used, and the output is
deterministic: running the script twice gives byte-identical files.

Two kinds of pictures are made:
- "1x" icons (graphics/1x/): two-colour artwork, black ink on a white background,
  anti-aliased between the two. The program finds the background as the most
  frequent border colour and the ink near the centre, then repaints both in the
  palette's colours, so every border pixel here is pure white and every icon has
  pure-black ink close to its centre. The script checks both before it finishes.
- status pictures (graphics/): full-colour images that the program draws unchanged.
"""

import math
import os
import struct
import sys
import zlib

SS = 4  # subsamples per pixel side (4 x 4 = 16 coverage levels)

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


# --------------------------------------------------------------------------------------
# Rasteriser: a supersampled canvas; shapes paint subsamples, the output averages them.
# --------------------------------------------------------------------------------------

class Canvas:
    """A w x h picture held as (w*SS) x (h*SS) subsamples of (r, g, b, a) colours."""

    def __init__(self, w, h, bg=WHITE, ink=BLACK, alpha=False):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.bg = _rgba(bg)
        self.ink = _rgba(ink)
        self.alpha = alpha
        self.buf = [self.bg] * (self.W * self.H)

    # -- span filling: every shape reduces to horizontal runs of subsamples ----------
    def _span(self, j, x0, x1, col):
        """Paints subsample row j between pixel-space x0 and x1 (sample centres)."""
        i0 = max(0, math.ceil(x0 * SS - 0.5))
        i1 = min(self.W - 1, math.floor(x1 * SS - 0.5))
        if i1 < i0:
            return
        base = j * self.W
        self.buf[base + i0:base + i1 + 1] = [col] * (i1 - i0 + 1)

    def _rows(self, y0, y1):
        j0 = max(0, math.ceil(y0 * SS - 0.5))
        j1 = min(self.H - 1, math.floor(y1 * SS - 0.5))
        for j in range(j0, j1 + 1):
            yield j, (j + 0.5) / SS

    def polygon(self, contours, col=None):
        """Fills one or more closed contours (lists of (x, y)) with the even-odd rule."""
        col = self.ink if col is None else _rgba(col)
        if contours and isinstance(contours[0][0], (int, float)):
            contours = [contours]
        edges = []
        for pts in contours:
            n = len(pts)
            for k in range(n):
                (xa, ya), (xb, yb) = pts[k], pts[(k + 1) % n]
                if ya != yb:
                    edges.append((xa, ya, xb, yb))
        if not edges:
            return
        ymin = min(min(e[1], e[3]) for e in edges)
        ymax = max(max(e[1], e[3]) for e in edges)
        for j, y in self._rows(ymin, ymax):
            xs = []
            for xa, ya, xb, yb in edges:
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                self._span(j, xs[k], xs[k + 1], col)

    def disc(self, cx, cy, r, col=None):
        col = self.ink if col is None else _rgba(col)
        for j, y in self._rows(cy - r, cy + r):
            d = r * r - (y - cy) ** 2
            if d >= 0:
                dx = math.sqrt(d)
                self._span(j, cx - dx, cx + dx, col)

    def ring(self, cx, cy, r, w, col=None):
        """A circle of centre radius r drawn with a stroke of width w."""
        col = self.ink if col is None else _rgba(col)
        ro, ri = r + w / 2.0, r - w / 2.0
        for j, y in self._rows(cy - ro, cy + ro):
            dy2 = (y - cy) ** 2
            do = ro * ro - dy2
            if do < 0:
                continue
            xo = math.sqrt(do)
            di = ri * ri - dy2
            if ri <= 0 or di <= 0:
                self._span(j, cx - xo, cx + xo, col)
            else:
                xi = math.sqrt(di)
                self._span(j, cx - xo, cx - xi, col)
                self._span(j, cx + xi, cx + xo, col)

    def rect(self, x0, y0, x1, y1, col=None):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], col)

    def rrect(self, x0, y0, x1, y1, r, col=None):
        self.polygon(rrect_path(x0, y0, x1, y1, r), col)

    def rrect_outline(self, x0, y0, x1, y1, r, w, col=None):
        """Rounded-rectangle frame; the stroke is centred on the given outline."""
        h = w / 2.0
        outer = rrect_path(x0 - h, y0 - h, x1 + h, y1 + h, r + h)
        inner = rrect_path(x0 + h, y0 + h, x1 - h, y1 - h, max(r - h, 0.0))
        self.polygon([outer, inner], col)

    def line(self, p0, p1, w, col=None, cap="round"):
        col = self.ink if col is None else _rgba(col)
        (x0, y0), (x1, y1) = p0, p1
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        h = w / 2.0
        if ln == 0:
            self.disc(x0, y0, h, col)
            return
        ux, uy = dx / ln, dy / ln
        nx, ny = -uy * h, ux * h
        if cap == "square":
            x0, y0, x1, y1 = x0 - ux * h, y0 - uy * h, x1 + ux * h, y1 + uy * h
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                      (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], col)
        if cap == "round":
            self.disc(x0, y0, h, col)
            self.disc(x1, y1, h, col)

    def polyline(self, pts, w, col=None, closed=False):
        """Connected segments with round joins and round ends."""
        if len(pts) == 1:
            self.disc(pts[0][0], pts[0][1], w / 2.0, col)
            return
        seq = list(pts) + ([pts[0]] if closed else [])
        for a, b in zip(seq, seq[1:]):
            self.line(a, b, w, col)

    def dashed(self, p0, p1, w, dash, gap, col=None):
        (x0, y0), (x1, y1) = p0, p1
        ln = math.hypot(x1 - x0, y1 - y0)
        t = 0.0
        while t < ln:
            t1 = min(t + dash, ln)
            a = (x0 + (x1 - x0) * t / ln, y0 + (y1 - y0) * t / ln)
            b = (x0 + (x1 - x0) * t1 / ln, y0 + (y1 - y0) * t1 / ln)
            self.line(a, b, w, col, cap="butt")
            t = t1 + gap

    def arrow(self, p0, p1, w, head_len, head_w, col=None, both=False):
        """A line from p0 to p1 with a filled head at p1 (and at p0 when both)."""
        (x0, y0), (x1, y1) = p0, p1
        ln = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / ln, (y1 - y0) / ln
        a = (x0 + ux * head_len * 0.8, y0 + uy * head_len * 0.8) if both else p0
        b = (x1 - ux * head_len * 0.8, y1 - uy * head_len * 0.8)
        self.line(a, b, w, col, cap="butt" if both else "round")
        self.arrow_head(p1, (ux, uy), head_len, head_w, col)
        if both:
            self.arrow_head(p0, (-ux, -uy), head_len, head_w, col)

    def arrow_head(self, tip, direction, length, width, col=None):
        (tx, ty), (ux, uy) = tip, direction
        bx, by = tx - ux * length, ty - uy * length
        nx, ny = -uy * width / 2.0, ux * width / 2.0
        self.polygon([(tx, ty), (bx + nx, by + ny), (bx - nx, by - ny)], col)

    def text(self, s, x, y, cap, stroke, col=None, align="center"):
        draw_text(self, s, x, y, cap, stroke, col, align)

    # -- output ------------------------------------------------------------------------
    def pixels(self):
        """Averages the subsamples: a list of rows, each a list of (r, g, b, a)."""
        n = SS * SS
        half = n // 2
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r = g = b = a = 0
                for sy in range(SS):
                    base = (y * SS + sy) * self.W + x * SS
                    for c in self.buf[base:base + SS]:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += c[3]
                row.append(((r + half) // n, (g + half) // n, (b + half) // n, (a + half) // n))
            rows.append(row)
        return rows


def _rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 255)


def rrect_path(x0, y0, x1, y1, r, steps=10):
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    if r <= 0:
        return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    pts = []
    corners = [(x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)]
    for cx, cy, a0 in corners:
        for k in range(steps + 1):
            a = math.radians(a0 + 90.0 * k / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_points(cx, cy, rx, ry, a0, a1, step_deg=6.0):
    """Points of an elliptical arc; angles in degrees, 0 = right, 90 = down."""
    n = max(2, int(math.ceil(abs(a1 - a0) / step_deg)))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)]


def quad_points(p0, p1, p2, n=24):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (k / n for k in range(n + 1))]


# --------------------------------------------------------------------------------------
# Stroke font. Capitals are 6 units high (y grows downwards, baseline at 6); each glyph
# is (advance width, strokes); a stroke is a list of points and of ("a", cx, cy, rx, ry,
# a0, a1) elliptical arcs or ("q", cx, cy, x, y) quadratic curves from the last point.
# --------------------------------------------------------------------------------------

GLYPHS = {
    "A": (4.4, [[(0, 6), (2.2, 0), (4.4, 6)], [(0.8, 4), (3.6, 4)]]),
    "B": (4.0, [[(0, 3), (2.4, 3), ("a", 2.4, 1.5, 1.5, 1.5, 90, -90), (0, 0), (0, 6), (2.5, 6),
                 ("a", 2.5, 4.5, 1.5, 1.5, 90, -90), (2.4, 3)]]),
    "C": (4.0, [[("a", 2.1, 3, 2.1, 3, -40, -320)]]),
    "D": (4.2, [[(0, 0), (1.5, 0), ("a", 1.5, 3, 2.7, 3, -90, 90), (0, 6), (0, 0)]]),
    "E": (3.6, [[(3.6, 0), (0, 0), (0, 6), (3.6, 6)], [(0, 3), (3.0, 3)]]),
    "F": (3.6, [[(3.6, 0), (0, 0), (0, 6)], [(0, 3), (3.0, 3)]]),
    "G": (4.2, [[("a", 2.1, 3, 2.1, 3, -40, -360), (2.4, 3)]]),
    "H": (4.0, [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]]),
    "I": (0.0, [[(0, 0), (0, 6)]]),
    "J": (3.4, [[(3.4, 0), (3.4, 4.3), ("a", 1.7, 4.3, 1.7, 1.7, 0, 180)]]),
    "K": (3.9, [[(0, 0), (0, 6)], [(3.8, 0), (0, 3.9)], [(1.3, 2.7), (3.9, 6)]]),
    "L": (3.4, [[(0, 0), (0, 6), (3.4, 6)]]),
    "M": (5.0, [[(0, 6), (0, 0), (2.5, 4.2), (5, 0), (5, 6)]]),
    "N": (4.0, [[(0, 6), (0, 0), (4, 6), (4, 0)]]),
    "O": (4.6, [[("a", 2.3, 3, 2.3, 3, 0, 360)]]),
    "P": (3.8, [[(0, 6), (0, 0), (2.2, 0), ("a", 2.2, 1.6, 1.6, 1.6, -90, 90), (0, 3.2)]]),
    "Q": (4.6, [[("a", 2.3, 3, 2.3, 3, 0, 360)], [(2.8, 4.4), (4.6, 6.3)]]),
    "R": (3.9, [[(0, 6), (0, 0), (2.2, 0), ("a", 2.2, 1.6, 1.6, 1.6, -90, 90), (0, 3.2)],
                [(2.0, 3.2), (3.9, 6)]]),
    "S": (3.8, [[("a", 1.9, 1.5, 1.9, 1.5, -25, -270), ("a", 1.9, 4.5, 1.9, 1.5, -90, 155)]]),
    "T": (4.2, [[(0, 0), (4.2, 0)], [(2.1, 0), (2.1, 6)]]),
    "U": (4.0, [[(0, 0), (0, 4), ("a", 2, 4, 2, 2, 180, 0), (4, 0)]]),
    "V": (4.4, [[(0, 0), (2.2, 6), (4.4, 0)]]),
    "W": (5.6, [[(0, 0), (1.4, 6), (2.8, 1.6), (4.2, 6), (5.6, 0)]]),
    "X": (4.2, [[(0, 0), (4.2, 6)], [(4.2, 0), (0, 6)]]),
    "Y": (4.4, [[(0, 0), (2.2, 3.2), (4.4, 0)], [(2.2, 3.2), (2.2, 6)]]),
    "Z": (4.0, [[(0, 0), (4, 0), (0, 6), (4, 6)]]),
    "0": (3.8, [[("a", 1.9, 3, 1.9, 3, 0, 360)]]),
    "1": (2.6, [[(0.2, 1.2), (1.6, 0), (1.6, 6)]]),
    "2": (3.8, [[("a", 1.9, 1.8, 1.9, 1.8, -165, 25), (0, 6), (3.8, 6)]]),
    "3": (3.8, [[("a", 1.9, 1.5, 1.8, 1.5, -160, 90), ("a", 1.9, 4.5, 1.9, 1.5, -90, 160)]]),
    "4": (4.0, [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]]),
    "5": (3.8, [[(3.6, 0), (0.4, 0), (0.2, 2.9), ("a", 1.9, 4.1, 1.9, 1.9, -145, 150)]]),
    "6": (3.8, [[("a", 1.9, 4.2, 1.9, 1.8, 180, 540)], [(0, 4.2), ("q", 0, 0, 3.3, 0.1)]]),
    "7": (3.8, [[(0, 0), (3.8, 0), (1.4, 6)]]),
    "8": (3.8, [[("a", 1.9, 1.5, 1.6, 1.5, 0, 360)], [("a", 1.9, 4.4, 1.9, 1.6, 0, 360)]]),
    "9": (3.8, [[("a", 1.9, 1.8, 1.9, 1.8, 0, 360)], [(3.8, 1.8), ("q", 3.8, 6, 0.5, 5.9)]]),
    "?": (3.6, [[("a", 1.8, 1.6, 1.8, 1.6, -170, 50), (1.8, 3.6), (1.8, 4.2)], [(1.8, 6)]]),
    "-": (3.0, [[(0, 3.2), (3, 3.2)]]),
    "/": (3.0, [[(0, 6), (3, 0)]]),
    ".": (0.0, [[(0, 6)]]),
    "n": (3.4, [[(0, 2), (0, 6)], [(0, 3.7), ("a", 1.7, 3.7, 1.7, 1.7, 180, 360), (3.4, 6)]]),
    " ": (2.2, []),
}

LETTER_GAP = 1.3  # units between glyphs, before the stroke's own width


def _glyph_points(stroke):
    pts = []
    for item in stroke:
        if item[0] == "a":
            pts.extend(arc_points(*item[1:], step_deg=10.0))
        elif item[0] == "q":
            pts.extend(quad_points(pts[-1], item[1:3], item[3:5], 10)[1:])
        else:
            pts.append(item)
    return pts


def text_width(s, cap, stroke):
    k = cap / 6.0
    total = 0.0
    for i, ch in enumerate(s):
        total += GLYPHS[ch][0] * k
        if i + 1 < len(s):
            total += LETTER_GAP * k + stroke
    return total


def fit_cap(s, cap, stroke, max_width):
    """The largest cap height, at most cap, at which s fits into max_width pixels."""
    while cap > 4 and text_width(s, cap, stroke) > max_width:
        cap -= 0.25
    return cap


def draw_text(cv, s, x, y, cap, stroke, col=None, align="center"):
    """Draws s with its cap top at y; x is the centre, the left or the right edge."""
    k = cap / 6.0
    width = text_width(s, cap, stroke)
    left = x - width / 2.0 if align == "center" else (x - width if align == "right" else x)
    for ch in s:
        adv, strokes = GLYPHS[ch]
        for st in strokes:
            pts = [(left + px * k, y + py * k) for px, py in _glyph_points(st)]
            cv.polyline(pts, stroke, col)
        left += adv * k + LETTER_GAP * k + stroke


# --------------------------------------------------------------------------------------
# Tinted icons (graphics/1x/): black ink on white.
# --------------------------------------------------------------------------------------

W72, H48 = 72, 48


def icon(w=W72, h=H48):
    return Canvas(w, h)


def advanced():
    cv = icon()
    for y, kx in ((13, 26), (24, 45), (35, 32)):
        cv.line((15, y), (57, y), 2.6)
        cv.disc(kx, y, 5.2)
        cv.disc(kx, y, 2.2, WHITE)
    return cv


def bitstepmode():
    cv = icon()
    pts = [(11, 40)]
    x, y = 11, 40
    for _ in range(6):
        x += 8
        pts.append((x, y))
        y -= 5.6
        pts.append((x, y))
    pts.append((x + 6, y))
    cv.polyline(pts, 2.8)
    cv.line((11, 43), (61, 43), 1.4)
    return cv


def camera():
    cv = icon()
    cv.rrect_outline(14, 14, 58, 41, 5, 2.6)
    cv.polyline([(25, 14), (29, 8), (43, 8), (47, 14)], 2.6)
    cv.ring(36, 27.5, 8.5, 2.6)
    cv.disc(36, 27.5, 3.4)
    cv.disc(51.5, 19.5, 1.9)
    return cv


def commsstatus():
    cv = icon()
    cv.arrow((12, 17), (60, 17), 3.0, 9, 12)
    cv.arrow((60, 31), (12, 31), 3.0, 9, 12)
    return cv


def _plug(cv, x, y):
    """Plug body from x to x + 13 with two prongs reaching 8 px to its right."""
    cv.rrect(x, y - 9, x + 13, y + 9, 2.5)
    cv.rect(x + 12, y - 5.5, x + 21, y - 2.5)
    cv.rect(x + 12, y + 2.5, x + 21, y + 5.5)


def _socket(cv, x, y, w=15):
    cv.rrect(x, y - 10, x + w, y + 10, 2.5)
    cv.rect(x - 1, y - 5.8, x + 7, y - 2.2, WHITE)
    cv.rect(x - 1, y + 2.2, x + 7, y + 5.8, WHITE)


def connected():
    cv = icon()
    cv.line((6, 24), (20, 24), 3.2)
    _plug(cv, 19, 24)  # its prongs are hidden inside the socket
    cv.rect(32, 23, 35, 25, WHITE)
    cv.rrect(34, 14, 49, 34, 2.5)
    cv.line((48, 24), (66, 24), 3.2)
    return cv


def disconnected():
    cv = icon()
    cv.line((5, 24), (12, 24), 3.2)
    _plug(cv, 11, 24)
    _socket(cv, 45, 24, 14)
    cv.line((58, 24), (67, 24), 3.2)
    # spark marks across the gap
    cv.line((37, 9), (39, 13), 1.8)
    cv.line((37, 39), (39, 35), 1.8)
    return cv


def csv_export():
    cv = icon()
    cv.rrect_outline(9, 9, 39, 39, 2, 2.6)
    for x in (19, 29):
        cv.line((x, 9), (x, 39), 1.8, cap="butt")
    for y in (19, 29):
        cv.line((9, y), (39, y), 1.8, cap="butt")
    cv.arrow((44, 24), (64, 24), 3.0, 9, 12)
    return cv


def _trace(cv):
    cv.polyline(quad_points((9, 41), (46, 41), (63, 8), 32), 2.4)


def _cursor_v(cv, x):
    cv.line((x, 11), (x, 44), 2.0, cap="butt")
    cv.polygon([(x - 5, 4), (x + 5, 4), (x, 11)])


def _cursor_h(cv, y):
    cv.line((11, y), (66, y), 2.0, cap="butt")
    cv.polygon([(4, y - 5), (4, y + 5), (11, y)])


def _padlock(cv, cx, cy):
    cv.polyline(arc_points(cx, cy - 2, 3.3, 3.3, 180, 360, 10.0), 1.8)  # shackle
    cv.rrect(cx - 5.2, cy - 0.5, cx + 5.2, cy + 6, 1.2)
    cv.disc(cx, cy + 2.5, 1.1, WHITE)


def cursor_icon(axis, mode):
    cv = icon()
    _trace(cv)
    if mode == 0:
        cv.text(axis, 22, 9, 13, 2.4)
    elif axis == "X":
        xs = (31,) if mode == 1 else (23, 45)
        for x in xs:
            _cursor_v(cv, x)
        if mode == 3:
            cv.line((23, 7.5), (45, 7.5), 1.8)
            cv.rect(29, 14, 39, 28, WHITE)
            _padlock(cv, 34, 20)
    else:
        ys = (24,) if mode == 1 else (16, 34)
        for y in ys:
            _cursor_h(cv, y)
        if mode == 3:
            cv.line((7.5, 16), (7.5, 34), 1.8)
            cv.rect(20, 19, 32, 31, WHITE)
            _padlock(cv, 26, 25)
    return cv


def cursor_slope():
    cv = icon()
    cv.line((10, 41), (62, 7), 2.4)
    p1, p2 = (22, 33.2), (50, 14.8)
    cv.dashed((p1[0] + 4, p1[1]), (p2[0], p1[1]), 1.6, 3, 2.5)
    cv.dashed((p2[0], p1[1]), (p2[0], p2[1] + 4), 1.6, 3, 2.5)
    for cx, cy in (p1, p2):
        cv.disc(cx, cy, 4.6, WHITE)
        cv.ring(cx, cy, 3.8, 2.2)
    return cv


def cursor_measurements():
    cv = icon()
    for x in (16, 56):
        cv.dashed((x, 6), (x, 43), 2.0, 4, 3)
    cv.arrow((18, 32), (54, 32), 2.4, 7, 9, both=True)
    cv.polyline([(36, 9), (43.5, 22), (28.5, 22)], 2.2, closed=True)
    return cv


def fft():
    cv = icon(48, 48)
    cv.line((5, 40), (43, 40), 2.0)
    heights = (8, 24, 30, 17, 10, 20, 8, 5)
    for k, hgt in enumerate(heights):
        x = 7.5 + k * 4.6
        cv.rect(x, 40 - hgt, x + 3.0, 40)
    return cv


def file_icon():
    cv = icon(48, 48)
    cv.polyline([(11, 5), (29, 5), (38, 14), (38, 43), (11, 43)], 2.6, closed=True)
    cv.polyline([(29, 5), (29, 14), (38, 14)], 2.2)
    for y, x1 in ((22, 32), (28, 32), (34, 27)):
        cv.line((17, y), (x1, y), 2.2)
    return cv


def _dial(cv, cx, cy):
    cv.ring(cx, cy, 10, 2.6)
    a = math.radians(-55)
    cv.line((cx, cy), (cx + 6.5 * math.cos(a), cy + 6.5 * math.sin(a)), 2.6)
    cv.disc(cx, cy, 2.2)


def _source(cv, cx, cy):
    cv.ring(cx, cy, 10, 2.6)
    cv.line((cx - 2.8, cy - 4.2), (cx + 2.8, cy - 4.2), 1.8, cap="butt")
    cv.line((cx, cy - 7), (cx, cy - 1.4), 1.8, cap="butt")
    cv.line((cx - 2.8, cy + 4.8), (cx + 2.8, cy + 4.8), 1.8, cap="butt")


def _gang(cv):
    cv.line((30, 20.5), (42, 20.5), 2.4)
    cv.line((30, 27.5), (42, 27.5), 2.4)


def gang_range():
    cv = icon()
    _dial(cv, 17, 24)
    _dial(cv, 55, 24)
    _gang(cv)
    return cv


def gang_source():
    cv = icon()
    _source(cv, 17, 24)
    _source(cv, 55, 24)
    _gang(cv)
    return cv


def _graph(cv):
    cv.polyline([(12, 6), (12, 41), (62, 41)], 2.4)
    cv.polyline(quad_points((14, 38), (34, 10), (60, 11), 24), 2.0)
    cv.polyline(quad_points((14, 39), (40, 35), (60, 22), 24), 2.0)


def graph_keys(on):
    cv = icon()
    _graph(cv)
    if on:
        cv.rrect(17, 6, 39, 23, 1.5, WHITE)
        cv.rrect_outline(18, 7, 38, 22, 1.5, 1.8)
        for y in (11.5, 17.5):
            cv.line((21, y), (27, y), 2.2)
            cv.line((29.5, y), (35, y), 1.4)
    return cv


def help_icon():
    cv = icon()
    cv.ring(36, 24, 18, 2.6)
    cv.text("?", 36, 14, 20, 3.0)
    return cv


def highvoltage():
    cv = icon()
    cv.polyline([(36, 5), (59, 42), (13, 42)], 2.8, closed=True)
    cv.polygon([(38.5, 14), (29, 30), (35, 30), (32.5, 39.5), (43, 23.5), (37, 23.5), (40.5, 14)])
    return cv


def _key_row(cv, letter, cx, cy, cap, line_x0, line_x1):
    cv.text(letter, cx, cy - cap / 2.0, cap, 2.4)
    cv.line((line_x0, cy), (line_x1, cy), 3.0)


def key_axis(letter):
    cv = icon()
    cv.rrect_outline(13, 10, 59, 38, 3, 2.4)
    _key_row(cv, letter, 25, 24, 14, 35, 51)
    return cv


def wombo_combo():
    cv = icon()
    cv.rrect_outline(11, 5, 61, 43, 3, 2.4)
    _key_row(cv, "X", 23, 15.5, 10, 33, 53)
    _key_row(cv, "Y", 23, 32.5, 10, 33, 53)
    return cv


def key_order(first, second):
    cv = icon()
    for ch, cx in ((first, 16), (second, 56)):
        if ch == "n":
            cv.text("n", cx, 13, 18, 3.0)  # lower case: x-height 2/3 of the cap
        else:
            cv.text(ch, cx, 16, 16, 3.0)
    cv.arrow((26, 24), (46, 24), 2.8, 8, 11)
    return cv


def load_setup():
    cv = icon()
    cv.polyline([(18, 38), (14, 38), (14, 10), (26, 10), (30, 14), (50, 14), (50, 20)], 2.6)
    cv.polyline([(14, 38), (22, 21), (60, 21), (52, 38)], 2.6, closed=True)
    return cv


def save_setup():
    cv = icon()
    cv.polyline([(19, 7), (48, 7), (54, 13), (54, 41), (19, 41)], 2.6, closed=True)
    cv.rrect_outline(26, 7, 45, 18, 0.5, 2.2)
    cv.rect(38, 9.5, 42, 15.5)
    cv.rrect_outline(25, 26, 48, 41, 1, 2.2)
    cv.line((29, 31.5), (44, 31.5), 1.6)
    cv.line((29, 36), (44, 36), 1.6)
    return cv


def logo_long():
    cv = icon(144, 48)
    cv.text("ZELO", 72, 8, 26, 4.6)
    # a curve-tracer trace sweeping under the name
    top = quad_points((14, 43.5), (96, 42.5), (131, 34), 40)
    bottom = quad_points((14, 43.5), (98, 47.5), (131, 34), 40)
    cv.polygon(top + bottom[::-1])
    return cv


def pause():
    cv = icon()
    cv.rrect(25, 12, 32.5, 36, 1.5)
    cv.rrect(39.5, 12, 47, 36, 1.5)
    return cv


def play():
    cv = icon()
    cv.polygon([(27, 10), (51, 24), (27, 38)])
    return cv


def stop():
    cv = icon()
    cv.rrect(24, 12, 48, 36, 2.5)
    return cv


def scope():
    cv = icon(48, 48)
    cv.rrect_outline(5, 8, 43, 40, 3, 2.4)
    cv.line((24, 10), (24, 38), 1.0, cap="butt")
    cv.line((7, 24), (41, 24), 1.0, cap="butt")
    pts = [(8 + k * 0.5, 24 - 9 * math.sin(2 * math.pi * (k * 0.5) / 32.0)) for k in range(65)]
    cv.polyline(pts, 2.2)
    return cv


def _gear_contour(cx, cy, teeth, r_root, r_tip):
    pitch = 2 * math.pi / teeth
    base, tip = 0.26 * pitch, 0.15 * pitch
    pts = []
    for k in range(teeth):
        t = k * pitch - math.pi / 2
        for r, a in ((r_root, t - base), (r_tip, t - tip), (r_tip, t + tip), (r_root, t + base)):
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        for m in range(1, 5):
            a = t + base + (pitch - 2 * base) * m / 5
            pts.append((cx + r_root * math.cos(a), cy + r_root * math.sin(a)))
    return pts


def settings():
    cv = icon()
    hole = arc_points(36, 24, 6.5, 6.5, 0, 360, 6.0)[:-1]
    cv.polygon([_gear_contour(36, 24, 8, 14, 19), hole])
    return cv


def synth(on):
    cv = icon(48, 48)
    cv.ring(24, 24, 17, 2.6)
    if on:
        pts = [(13 + k * 0.5, 24 - 7.5 * math.sin(2 * math.pi * (k * 0.5) / 22.0)) for k in range(45)]
        cv.polyline(pts, 2.6)
    else:
        cv.line((13, 24), (35, 24), 2.6)
    return cv


def values(layout):
    cv = icon(48, 48)
    if layout == "null":
        cv.rrect_outline(8, 8, 40, 40, 3, 2.4)
        cv.line((13, 35), (35, 13), 2.6)
    elif layout == "horizontal":
        for x in (5, 18.5, 32):
            cv.rrect(x, 16, x + 11, 32, 1.5)
    else:
        for y in (5, 18.5, 32):
            cv.rrect(16, y, 32, y + 11, 1.5)
    return cv


def zoom():
    cv = icon(48, 48)
    cv.ring(20, 20, 11, 3.0)
    cv.line((28.5, 28.5), (40, 40), 5.0)
    cv.line((15, 20), (25, 20), 2.6)
    cv.line((20, 15), (20, 25), 2.6)
    return cv


# -- device symbols, 48 x 48 ------------------------------------------------------------

DW = 2.2  # stroke width of the device symbols


def _bjt(pnp):
    cv = icon(48, 48)
    cv.ring(26, 24, 15.5, DW)
    cv.line((4, 24), (19, 24), DW)
    cv.line((19, 14), (19, 34), 3.2, cap="butt")
    cv.polyline([(19, 19.5), (31, 12.5), (31, 3)], DW)
    cv.polyline([(19, 28.5), (31, 35.5), (31, 45)], DW)
    ux, uy = 12 / math.hypot(12, 7), 7 / math.hypot(12, 7)
    if pnp:
        cv.arrow_head((21.5, 29.9), (-ux, -uy), 7.5, 7.5)
    else:
        cv.arrow_head((30.0, 34.9), (ux, uy), 7.5, 7.5)
    return cv


def _mosfet(p_channel, depletion):
    cv = icon(48, 48)
    cv.ring(25, 24, 17, DW)
    cv.line((4, 33), (14, 33), DW)
    cv.line((14, 13), (14, 35), DW, cap="butt")
    if depletion:
        cv.line((19, 11), (19, 37), 3.0, cap="butt")
    else:
        for y0, y1 in ((11, 18), (20.5, 27.5), (30, 37)):
            cv.line((19, y0), (19, y1), 3.0, cap="butt")
    cv.polyline([(19, 14.5), (32, 14.5), (32, 3)], DW)
    cv.polyline([(19, 33.5), (32, 33.5), (32, 45)], DW)
    cv.polyline([(19, 24), (32, 24), (32, 33.5)], DW)
    if p_channel:
        cv.arrow_head((31, 24), (1, 0), 6.5, 6.5)
    else:
        cv.arrow_head((20.5, 24), (-1, 0), 6.5, 6.5)
    return cv


def _jfet(p_channel):
    cv = icon(48, 48)
    cv.ring(25, 24, 17, DW)
    cv.line((20, 11), (20, 37), 3.2, cap="butt")
    cv.polyline([(20, 15), (32, 15), (32, 3)], DW)
    cv.polyline([(20, 33), (32, 33), (32, 45)], DW)
    cv.line((4, 24), (19, 24), DW)
    if p_channel:
        cv.arrow_head((11.5, 24), (-1, 0), 6.5, 6.5)
    else:
        cv.arrow_head((18.5, 24), (1, 0), 6.5, 6.5)
    return cv


def _diode_body(cv, zener=False):
    cv.line((3, 24), (16, 24), DW)
    cv.polygon([(16, 13), (16, 35), (32, 24)])
    if zener:
        cv.polyline([(27.5, 37.5), (32, 35), (32, 13), (36.5, 10.5)], 2.6)
    else:
        cv.line((32, 13), (32, 35), 2.8, cap="butt")
    cv.line((32, 24), (45, 24), DW)


def diode():
    cv = icon(48, 48)
    _diode_body(cv)
    return cv


def zener():
    cv = icon(48, 48)
    _diode_body(cv, zener=True)
    return cv


def scr():
    cv = icon(48, 48)
    _diode_body(cv)
    cv.polyline([(32, 30), (39, 37), (39, 45)], DW)
    return cv


def triac():
    cv = icon(48, 48)
    cv.line((24, 3), (24, 12), DW)
    cv.line((24, 36), (24, 45), DW)
    cv.line((8, 12), (40, 12), 2.8, cap="butt")
    cv.line((8, 36), (40, 36), 2.8, cap="butt")
    cv.polygon([(9, 12), (22, 12), (15.5, 36)])    # conducts downwards
    cv.polygon([(26, 36), (39, 36), (32.5, 12)])   # conducts upwards
    cv.polyline([(12, 37), (6, 43), (3.5, 43)], DW)
    return cv


def optocoupler():
    cv = icon(48, 48)
    cv.rrect_outline(3, 4, 45, 44, 2, 1.8)
    # light-emitting diode, conducting downwards
    cv.line((12, 4), (12, 17), DW)
    cv.polygon([(6.5, 17), (17.5, 17), (12, 27)])
    cv.line((6.5, 27), (17.5, 27), 2.6, cap="butt")
    cv.line((12, 27), (12, 44), DW)
    # light
    cv.arrow((19.5, 19), (26, 23), 1.6, 4.0, 4.0)
    cv.arrow((19.5, 25), (26, 29), 1.6, 4.0, 4.0)
    # photo-transistor
    cv.line((30, 16), (30, 34), 3.0, cap="butt")
    cv.polyline([(30, 20.5), (38, 15), (38, 4)], DW)
    cv.polyline([(30, 29.5), (38, 35), (38, 44)], DW)
    ux, uy = 8 / math.hypot(8, 5.5), 5.5 / math.hypot(8, 5.5)
    cv.arrow_head((37.2, 34.5), (ux, uy), 5.0, 5.0)
    return cv


# --------------------------------------------------------------------------------------
# Watermark: dark grey ring and a blue mark on white (the program keeps the bluish
# pixels as its accent colour and the dark grey ones as its shade).
# --------------------------------------------------------------------------------------

def watermark():
    cv = Canvas(64, 64)
    grey = (70, 70, 70)
    blue = (25, 95, 235)
    cv.ring(32, 32, 27, 5.0, grey)
    cv.text("Z", 32, 18, 28, 6.0, blue)
    return cv


# --------------------------------------------------------------------------------------
# Full-colour status pictures (graphics/), drawn unchanged by the program.
# --------------------------------------------------------------------------------------

GREEN = (46, 160, 67)
GREEN_EDGE = (24, 105, 40)
RED = (205, 45, 45)
RED_EDGE = (135, 25, 25)
GREY = (150, 150, 150)
GREY_EDGE = (105, 105, 105)
GREY_TEXT = (232, 232, 232)
PINK = (255, 170, 210)
PINK_EDGE = (205, 105, 160)
PINK_TEXT = (95, 20, 60)
SLATE = (95, 98, 108)
SLATE_EDGE = (60, 62, 70)
YELLOW = (246, 208, 52)
YELLOW_EDGE = (185, 145, 10)
DARK = (40, 35, 20)
ICE = (178, 218, 246)
ICE_EDGE = (95, 150, 200)
BLUE = (45, 105, 210)
BLUE_EDGE = (25, 60, 140)
ORANGE = (244, 156, 64)
ORANGE_EDGE = (185, 100, 25)
CORAL = (210, 75, 60)
CORAL_EDGE = (140, 40, 30)
WHITE_TEXT = (255, 255, 255)


def badge(w, h, fill, edge):
    cv = Canvas(w, h, bg=fill)
    cv.rrect_outline(0.5, 0.5, w - 0.5, h - 0.5, 0, 1.0, edge)
    return cv


def mark_72x23(label, fill, edge, colour):
    cv = badge(72, 23, fill, edge)
    cap = 15 if label == "?" else fit_cap(label, 11, 1.9, 62)
    cv.text(label, 36, 11.5 - cap / 2.0, cap, 1.9, colour)
    return cv


def mark_23x23(kind, fill, edge, colour):
    cv = badge(23, 23, fill, edge)
    if kind == "good":
        cv.polyline([(6, 12), (10, 16), (17, 7)], 2.6, colour)
    elif kind == "bad":
        cv.line((7, 7), (16, 16), 2.6, colour)
        cv.line((16, 7), (7, 16), 2.6, colour)
    elif kind == "nosig":
        cv.ring(11.5, 11.5, 5.5, 1.8, colour)
        cv.line((6.5, 16.5), (16.5, 6.5), 1.8, colour)
    elif kind == "notest":
        cv.line((6, 11.5), (17, 11.5), 2.6, colour)
    else:
        cv.text("?", 11.5, 4.5, 14, 2.3, colour)
    return cv


def block_black():
    return Canvas(23, 23, bg=(0, 0, 0))


def button_text(lines, fill, edge, colour):
    cv = badge(72, 46, fill, edge)
    cap = min(fit_cap(line, 10, 2.0, 62) for line in lines)
    cv.text(lines[0], 36, 9, cap, 2.0, colour)
    cv.text(lines[1], 36, 37 - cap, cap, 2.0, colour)
    return cv


def button_progress(label, fill, edge, colour):
    cv = badge(72, 46, fill, edge)
    cv.text(label, 36, 8, fit_cap(label, 10, 2.0, 62), 2.0, colour)
    cv.rrect_outline(11, 28, 61, 37, 1.5, 1.4, colour)
    cv.rect(13, 30, 40, 35, colour)
    return cv


def _snowflake(cv, cx, cy, r, w, col):
    for k in range(3):
        a = math.radians(90 + 60 * k)
        dx, dy = r * math.cos(a), r * math.sin(a)
        cv.line((cx - dx, cy - dy), (cx + dx, cy + dy), w, col)
    for k in range(6):
        a = math.radians(90 + 60 * k)
        bx, by = cx + 0.6 * r * math.cos(a), cy + 0.6 * r * math.sin(a)
        for s in (-1, 1):
            b = a + s * math.radians(40)
            cv.line((bx, by), (bx + 0.38 * r * math.cos(b), by + 0.38 * r * math.sin(b)), w, col)


def button_picture(label, fill, edge, colour, picture):
    cv = badge(72, 46, fill, edge)
    picture(cv, 36, 16, colour)
    cap = fit_cap(label, 8, 1.7, 64)
    cv.text(label, 36, 40 - cap, cap, 1.7, colour)
    return cv


def _pic_snow(cv, cx, cy, col):
    _snowflake(cv, cx, cy, 10, 2.0, col)


def _pic_drop(cv, cx, cy, col):
    cv.disc(cx, cy + 4, 6.5, col)
    cv.polygon([(cx, cy - 11), (cx + 5.9, cy + 1.3), (cx - 5.9, cy + 1.3)], col)


def _pic_reset(cv, cx, cy, col):
    cv.polyline(arc_points(cx, cy, 8.5, 8.5, -60, 235, 5.0), 2.4, col)
    a = math.radians(-60)
    tip = (cx + 8.5 * math.cos(a) + 1.0, cy + 8.5 * math.sin(a) + 4.5)
    cv.arrow_head(tip, (0.35, 0.94), 7, 8, col)


def _pic_camera(cv, cx, cy, col):
    cv.rrect_outline(cx - 11, cy - 6, cx + 11, cy + 9, 2.5, 2.0, col)
    cv.polyline([(cx - 5, cy - 6), (cx - 3, cy - 9.5), (cx + 3, cy - 9.5), (cx + 5, cy - 6)], 2.0, col)
    cv.ring(cx, cy + 1.5, 4.3, 2.0, col)


def question_button():
    cv = badge(72, 46, YELLOW, YELLOW_EDGE)
    cv.text("?", 36, 8, 30, 4.0, DARK)
    return cv


def blank_button():
    return badge(72, 46, (70, 70, 70), (45, 45, 45))


def tick_green():
    cv = Canvas(23, 23, bg=(240, 240, 240, 0), alpha=True)
    cv.polyline([(4.5, 12), (9.5, 17), (18.5, 5.5)], 3.4, (30, 170, 60, 255))
    return cv


def clock_black():
    cv = Canvas(19, 19, bg=(240, 240, 240, 0), alpha=True)
    ink = (0, 0, 0, 255)
    cv.ring(9.5, 9.5, 7.6, 1.6, ink)
    cv.line((9.5, 9.5), (9.5, 4.5), 1.6, ink)
    cv.line((9.5, 9.5), (13, 11.5), 1.6, ink)
    return cv


# --------------------------------------------------------------------------------------
# The catalogue: output name -> drawing procedure. Names under "1x/" are tinted icons.
# --------------------------------------------------------------------------------------

def catalogue():
    c = {
        "1x/advanced.png": advanced,
        "1x/bitstepmode.png": bitstepmode,
        "1x/camera.png": camera,
        "1x/commsstatus.png": commsstatus,
        "1x/connected.png": connected,
        "1x/csv_export.png": csv_export,
        "1x/cursor_measurements.png": cursor_measurements,
        "1x/cursor_slope.png": cursor_slope,
        "1x/disconnected.png": disconnected,
        "1x/dut_DIODE.png": diode,
        "1x/dut_NDEPL.png": lambda: _mosfet(False, True),
        "1x/dut_NENH.png": lambda: _mosfet(False, False),
        "1x/dut_NJFET.png": lambda: _jfet(False),
        "1x/dut_NPN.png": lambda: _bjt(False),
        "1x/dut_OPTOCOUPLER.png": optocoupler,
        "1x/dut_PDEPL.png": lambda: _mosfet(True, True),
        "1x/dut_PENH.png": lambda: _mosfet(True, False),
        "1x/dut_PJFET.png": lambda: _jfet(True),
        "1x/dut_PNP.png": lambda: _bjt(True),
        "1x/dut_SCR.png": scr,
        "1x/dut_TRIAC.png": triac,
        "1x/dut_ZENER.png": zener,
        "1x/fft.png": fft,
        "1x/file.png": file_icon,
        "1x/gang_range.png": gang_range,
        "1x/gang_source.png": gang_source,
        "1x/graph_keys_off.png": lambda: graph_keys(False),
        "1x/graph_keys_on.png": lambda: graph_keys(True),
        "1x/help.png": help_icon,
        "1x/highvoltage.png": highvoltage,
        "1x/key_X_72.png": lambda: key_axis("X"),
        "1x/key_Y_72.png": lambda: key_axis("Y"),
        "1x/key_order_0n.png": lambda: key_order("0", "n"),
        "1x/key_order_n0.png": lambda: key_order("n", "0"),
        "1x/load_setup.png": load_setup,
        "1x/logo_long.png": logo_long,
        "1x/pause.png": pause,
        "1x/play.png": play,
        "1x/save_setup.png": save_setup,
        "1x/scope.png": scope,
        "1x/settings.png": settings,
        "1x/stop.png": stop,
        "1x/synth_0.png": lambda: synth(False),
        "1x/synth_1.png": lambda: synth(True),
        "1x/values_horizontal.png": lambda: values("horizontal"),
        "1x/values_null.png": lambda: values("null"),
        "1x/values_vertical.png": lambda: values("vertical"),
        "1x/wombo_combo_72.png": wombo_combo,
        "1x/zoom.png": zoom,
        "1x/watermark.ico": watermark,

        "autocapture_yellow.png": lambda: button_text(["AUTO", "CAPTURE"], YELLOW, YELLOW_EDGE, DARK),
        "autotest_yellow.png": lambda: button_text(["AUTO", "TEST"], YELLOW, YELLOW_EDGE, DARK),
        "bad_23x23.png": lambda: mark_23x23("bad", RED, RED_EDGE, WHITE_TEXT),
        "bad_72x23.png": lambda: mark_72x23("BAD", RED, RED_EDGE, WHITE_TEXT),
        "bad_grey_72x23.png": lambda: mark_72x23("BAD", GREY, GREY_EDGE, GREY_TEXT),
        "blank_72x46.png": blank_button,
        "block_23x23_black.png": block_black,
        "captureinprogress_green.png": lambda: button_progress("CAPTURE", GREEN, GREEN_EDGE, WHITE_TEXT),
        "clock_black_19x19.png": clock_black,
        "freeze_72x46.png": lambda: button_picture("FREEZE", ICE, ICE_EDGE, DARK, _pic_snow),
        "freeze_grey.png": lambda: button_picture("FREEZE", GREY, GREY_EDGE, GREY_TEXT, _pic_snow),
        "good_23x23.png": lambda: mark_23x23("good", GREEN, GREEN_EDGE, WHITE_TEXT),
        "good_72x23.png": lambda: mark_72x23("GOOD", GREEN, GREEN_EDGE, WHITE_TEXT),
        "good_grey_72x23.png": lambda: mark_72x23("GOOD", GREY, GREY_EDGE, GREY_TEXT),
        "nosig_23x23_pink.png": lambda: mark_23x23("nosig", PINK, PINK_EDGE, PINK_TEXT),
        "nosig_72x23_pink.png": lambda: mark_72x23("NO SIG", PINK, PINK_EDGE, PINK_TEXT),
        "notest_23x23.png": lambda: mark_23x23("notest", SLATE, SLATE_EDGE, WHITE_TEXT),
        "notest_72x23.png": lambda: mark_72x23("NO TEST", SLATE, SLATE_EDGE, WHITE_TEXT),
        "question_72x46.png": question_button,
        "questionmark_23x23_yellow.png": lambda: mark_23x23("question", YELLOW, YELLOW_EDGE, DARK),
        "questionmark_72x23_yellow.png": lambda: mark_72x23("?", YELLOW, YELLOW_EDGE, DARK),
        "reset_72x46.png": lambda: button_picture("RESET", CORAL, CORAL_EDGE, WHITE_TEXT, _pic_reset),
        "singlecapture_green.png": lambda: button_text(["SINGLE", "CAPTURE"], GREEN, GREEN_EDGE, WHITE_TEXT),
        "singlecapture_grey.png": lambda: button_text(["SINGLE", "CAPTURE"], GREY, GREY_EDGE, GREY_TEXT),
        "snapshot_grey.png": lambda: button_picture("SNAPSHOT", GREY, GREY_EDGE, GREY_TEXT, _pic_camera),
        "testinprogress_green.png": lambda: button_progress("TEST", GREEN, GREEN_EDGE, WHITE_TEXT),
        "thaw_72x46.png": lambda: button_picture("THAW", ORANGE, ORANGE_EDGE, DARK, _pic_drop),
        "tick_green.png": tick_green,
        "unfreeze_blue.png": lambda: button_picture("UNFREEZE", BLUE, BLUE_EDGE, WHITE_TEXT, _pic_snow),
    }
    for axis in ("X", "Y"):
        for mode, suffix in ((0, "0"), (1, "1"), (2, "3"), (3, "3_locked")):
            c["1x/cursor_%s%s.png" % (axis, suffix)] = (lambda a=axis, m=mode: cursor_icon(a, m))
    return dict(sorted(c.items()))


# --------------------------------------------------------------------------------------
# File writers and readers (PNG and ICO), and the self-check.
# --------------------------------------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows, alpha):
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a)) if alpha else bytes((r, g, b))
    header = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def decode_png(data):
    """Reads back what encode_png writes (8-bit RGB or RGBA, filter 0): rows of tuples."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, hdr = 8, b"", None
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        crc, = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "bad CRC"
        if kind == b"IHDR":
            hdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype = hdr[0], hdr[1], hdr[2], hdr[3]
    assert depth == 8 and ctype in (2, 6)
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    assert len(raw) == h * (1 + w * bpp)
    rows = []
    for y in range(h):
        line = raw[y * (1 + w * bpp):(y + 1) * (1 + w * bpp)]
        assert line[0] == 0
        px = line[1:]
        rows.append([tuple(px[x * bpp:(x + 1) * bpp]) + ((255,) if bpp == 3 else ()) for x in range(w)])
    return rows


def encode_ico(rows):
    """An icon file holding one 32-bit BMP image (the form every icon reader knows)."""
    h, w = len(rows), len(rows[0])
    xor = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytes(mask_stride * h)  # all zero: every pixel opaque
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def decode_ico(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert reserved == 0 and kind == 1 and count == 1
    bw, bh, _, _, planes, bits, size, offset = struct.unpack("<BBBBHHII", data[6:22])
    img = data[offset:offset + size]
    hsize, w, h2, _, bpp = struct.unpack("<IiiHH", img[:16])
    assert hsize == 40 and bpp == 32 and h2 == 2 * w and bw == w % 256
    h = h2 // 2
    px = img[40:40 + w * h * 4]
    rows = []
    for y in range(h):
        src = px[(h - 1 - y) * w * 4:(h - y) * w * 4]
        rows.append([(src[x * 4 + 2], src[x * 4 + 1], src[x * 4], src[x * 4 + 3]) for x in range(w)])
    return rows


def check_tinted(name, rows):
    """The program's colour finders must see a white border and black ink near the centre."""
    h, w = len(rows), len(rows[0])
    for x in range(w):
        for y in (0, h - 1):
            assert rows[y][x][:3] == WHITE, "%s: border pixel (%d, %d) is not white" % (name, x, y)
    for y in range(h):
        for x in (0, w - 1):
            assert rows[y][x][:3] == WHITE, "%s: border pixel (%d, %d) is not white" % (name, x, y)
    for row in rows:
        for r, g, b, _ in row:
            assert r == g == b, "%s: a pixel is not a shade between white and black" % name
    r = max(min(w, h) // 4, 5)
    cx, cy = w // 2, h // 2
    found = any(rows[y][x][:3] == BLACK
                for y in range(max(0, cy - r), min(h, cy + r + 1))
                for x in range(max(0, cx - r), min(w, cx + r + 1)))
    assert found, "%s: no full ink near the centre" % name


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, os.pardir, "assets", "graphics")
    out = os.path.normpath(out)
    os.makedirs(os.path.join(out, "1x"), exist_ok=True)
    for name, draw in catalogue().items():
        cv = draw()
        rows = cv.pixels()
        path = os.path.join(out, *name.split("/"))
        if name.endswith(".ico"):
            data = encode_ico(rows)
            back = decode_ico(data)
        else:
            data = encode_png(rows, cv.alpha)
            back = decode_png(data)
        assert [[p if cv.alpha else p[:3] + (255,) for p in row] for row in rows] == back, \
            "%s: does not read back" % name
        if name.startswith("1x/") and name.endswith(".png"):
            check_tinted(name, back)
        with open(path, "wb") as f:
            f.write(data)
        print("%-36s %3d x %-3d" % (name, cv.w, cv.h))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
