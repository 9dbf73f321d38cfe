"""The drawing kit: flat fills with dark, slightly uneven outlines.

A `Sprite` collects shapes in its own coordinates (SVG user units, y down, origin on the
sprite's base line at its horizontal centre: y = 0 is the ground it stands on, negative y is
up). A `Sheet` lays sprites out side by side so the sheet can be looked at as one picture,
writes each as a top-level `<g id>` and writes the sidecar with pivots and outlines.
Numbers are rounded to one decimal so output is stable across platforms."""

import json
import math
import random

UNITS_PER_WORLD_UNIT = 100


def fmt(v):
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


class Rng:
    """Seeded randomness; a sprite's seed comes from its name so adding a sprite never
    changes another one."""

    def __init__(self, seed):
        if isinstance(seed, str):
            h = 2166136261
            for ch in seed.encode("utf-8"):
                h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
            seed = h
        self.r = random.Random(seed)

    def uniform(self, a, b):
        return self.r.uniform(a, b)

    def jitter(self, amount):
        return self.r.uniform(-amount, amount)

    def choice(self, seq):
        return seq[self.r.randrange(len(seq))]

    def randint(self, a, b):
        return self.r.randint(a, b)

    def chance(self, p):
        return self.r.random() < p


def smooth_closed(points):
    """Catmull-Rom through the points, as cubic Bezier segments (a closed, soft outline)."""
    n = len(points)
    d = [f"M{fmt(points[0][0])},{fmt(points[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}")
    d.append("Z")
    return "".join(d)


def smooth_open(points):
    n = len(points)
    d = [f"M{fmt(points[0][0])},{fmt(points[0][1])}"]
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}")
    return "".join(d)


def sample_open(points, per_segment=6):
    """Points along the Catmull-Rom curve through the points (the curve smooth_open draws)."""
    n = len(points)
    if n < 3:
        return list(points)
    out = [points[0]]
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        for k in range(1, per_segment + 1):
            t = k / per_segment
            u = 1 - t
            out.append((u ** 3 * p1[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p2[0],
                        u ** 3 * p1[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p2[1]))
    return out


def stroke_outline(points, r):
    """The outline of a stroke of half width r along the points, with round ends."""
    pts = [points[0]]
    for p in points[1:]:
        if math.dist(p, pts[-1]) > 1e-6:
            pts.append(p)
    if len(pts) == 1:
        x, y = pts[0]
        return [(x + r * math.cos(a * math.pi / 4), y + r * math.sin(a * math.pi / 4)) for a in range(8)]

    def normal(i):
        a = pts[max(i - 1, 0)]
        b = pts[min(i + 1, len(pts) - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dy) or 1
        return -dy / n, dx / n

    left = [(x + nx * r, y + ny * r) for (x, y), (nx, ny) in ((p, normal(i)) for i, p in enumerate(pts))]
    right = [(x - nx * r, y - ny * r) for (x, y), (nx, ny) in ((p, normal(i)) for i, p in enumerate(pts))]

    def cap(centre, frm):
        # Half a circle from the side `frm` round to the other, away from the line.
        a0 = math.atan2(frm[1] - centre[1], frm[0] - centre[0])
        return [(centre[0] + r * math.cos(a0 - k * math.pi / 4), centre[1] + r * math.sin(a0 - k * math.pi / 4))
                for k in range(1, 4)]

    return left + cap(pts[-1], left[-1]) + right[::-1] + cap(pts[0], right[0])


def straight_closed(points):
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + "Z"


def convex_hull(points):
    pts = sorted(set((round(x, 1), round(y, 1)) for x, y in points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


class Sprite:
    """One drawing. Shapes are kept in order (first drawn first); `ink` is the theme's
    outline colour. `stroke` is the outline width in user units: 4 reads as a clean line at
    the default zoom and stays thin at the closest."""

    def __init__(self, name, ink, seed=None, stroke=4.0, pivot="origin", opaque=False,
                 outline=True):
        self.name = name
        self.ink = ink
        self.rng = Rng(seed if seed is not None else name)
        self.stroke = stroke
        self.pivot = pivot
        self.opaque = opaque
        self.want_outline = outline
        self.items = []  # (svg element text with {dx},{dy} offsets applied later, points)
        self.points = []

    # Every element is stored with its own points so the sheet can move it.
    def _add(self, kind, pts, fill, stroke=None, width=None, extra=""):
        self.items.append((kind, [tuple(p) for p in pts], fill, stroke, width, extra))
        w = (width if width is not None else self.stroke) / 2 if stroke != "none" else 0
        for x, y in pts:
            self.points.extend([(x - w, y - w), (x + w, y + w)])

    def uneven(self, pts, amount=None):
        """Hand-drawn wobble: each vertex nudged a little, deterministically."""
        a = self.stroke * 0.35 if amount is None else amount
        return [(x + self.rng.jitter(a), y + self.rng.jitter(a)) for x, y in pts]

    def blob(self, cx, cy, rx, ry, fill, n=10, wobble=0.06, rot=0.0, stroke=None, width=None):
        pts = []
        for i in range(n):
            t = 2 * math.pi * i / n + rot
            k = 1 + self.rng.jitter(wobble)
            pts.append((cx + math.cos(t) * rx * k, cy + math.sin(t) * ry * k))
        self._add("smooth", pts, fill, stroke, width)
        return pts

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, width=None):
        return self.blob(cx, cy, rx, ry, fill, n=12, wobble=0.015, stroke=stroke, width=width)

    def poly(self, pts, fill, soft=False, stroke=None, width=None, wobble=True):
        p = self.uneven(pts) if wobble else list(pts)
        self._add("smooth" if soft else "straight", p, fill, stroke, width)
        return p

    def rect(self, x, y, w, h, fill, stroke=None, width=None, wobble=True):
        return self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], fill, stroke=stroke,
                         width=width, wobble=wobble)

    def line(self, pts, stroke=None, width=None, soft=True):
        """An open stroke (a branch, a mouth, a string)."""
        self._add("open" if soft else "polyline", list(pts), "none", stroke or self.ink,
                  width if width is not None else self.stroke)

    def dot(self, cx, cy, r, fill=None):
        self._add("circle", [(cx - r, cy - r), (cx + r, cy + r)], fill or self.ink, "none", 0)

    def eye(self, cx, cy, r):
        self._add("circle", [(cx - r, cy - r), (cx + r, cy + r)], "#ffffff", None, self.stroke * 0.6)
        self.dot(cx + r * 0.2, cy + r * 0.1, r * 0.5)

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    def render(self, dx, dy, indent="  "):
        out = []
        for kind, pts, fill, stroke, width, extra in self.items:
            mv = [(x + dx, y + dy) for x, y in pts]
            s = self.ink if stroke is None else stroke
            w = self.stroke if width is None else width
            if kind == "smooth":
                d = smooth_closed(mv)
            elif kind == "straight":
                d = straight_closed(mv)
            elif kind in ("open", "polyline"):
                # Strokes are drawn as filled outlines: a shape with no area (an open path)
                # gets a wrong bounding box from some renderers (librsvg 2.54 stretches it
                # to the document's origin), and the box decides the sprite's extent.
                line = sample_open(mv) if kind == "open" else mv
                out.append(f'{indent}<path d="{straight_closed(stroke_outline(line, w / 2))}" '
                           f'fill="{s}"/>')
                continue
            elif kind == "circle":
                (x0, y0), (x1, y1) = mv
                cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2
                attrs = f'cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"'
                if s != "none" and w:
                    attrs += f' stroke="{s}" stroke-width="{fmt(w)}"'
                out.append(f"{indent}<circle {attrs}/>")
                continue
            attrs = f'd="{d}" fill="{fill}"'
            if s != "none" and w:
                attrs += f' stroke="{s}" stroke-width="{fmt(w)}"'
            out.append(f"{indent}<path {attrs}/>")
        return out


class Sheet:
    """A file of sprites: each a top-level `<g id>` at its own place in a grid, the sidecar
    beside it. `single` writes one sprite as a whole document (its id key is "")."""

    def __init__(self, background=None, gap=40, row_width=2400, snap=1.0):
        self.sprites = []
        self.background = background
        self.gap = gap
        self.row_width = row_width
        # Each sprite's origin lands on a multiple of `snap` units: rasterised at 1 / snap
        # texels a unit, every sprite then has the same sub-texel phase, and the tiles of a
        # band line up to the texel.
        self.snap = snap

    def add(self, sprite):
        if any(s.name == sprite.name for s in self.sprites):
            raise ValueError(f"sprite {sprite.name} twice in one sheet")
        self.sprites.append(sprite)
        return sprite

    def layout(self):
        """Shelf layout: returns [(sprite, dx, dy, bbox in sheet coords)]."""
        placed = []
        x = y = self.gap
        shelf = 0
        for s in self.sprites:
            x0, y0, x1, y1 = s.bounds()
            w, h = x1 - x0, y1 - y0
            if x + w > self.row_width and x > self.gap:
                x = self.gap
                y += shelf + self.gap
                shelf = 0
            dx = math.ceil((x - x0) / self.snap) * self.snap
            dy = math.ceil((y - y0) / self.snap) * self.snap
            placed.append((s, dx, dy, (x0 + dx, y0 + dy, x1 + dx, y1 + dy)))
            x = x1 + dx + self.gap
            shelf = max(shelf, y1 + dy - y)
        return placed, self.row_width, y + shelf + self.gap

    def write(self, svg_path, sidecar_path):
        placed, width, height = self.layout()
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(width)}" '
                 f'height="{fmt(height)}" viewBox="0 0 {fmt(width)} {fmt(height)}">']
        sprites = {}
        for s, dx, dy, box in placed:
            lines.append(f'<g id="{s.name}" stroke-linejoin="round" stroke-linecap="round">')
            lines.extend(s.render(dx, dy))
            lines.append("</g>")
            sprites[s.name] = sidecar_entry(s, dx, dy)
        lines.append("</svg>")
        write_text(svg_path, "\n".join(lines) + "\n")
        write_text(sidecar_path, sidecar_text(sprites))
        return placed


def sidecar_text(sprites):
    """One sprite a line: the file stays readable and a diff shows which sprite changed."""
    lines = [f' {json.dumps(k)}: {json.dumps(v, separators=(", ", ": "))}' for k, v in sprites.items()]
    return ('{"unitsPerWorldUnit": ' + str(UNITS_PER_WORLD_UNIT) + ',\n "sprites": {\n' +
            ",\n".join(lines) + "\n }\n}\n")


def sidecar_entry(s, dx, dy):
    pivot = s.pivot
    if pivot == "origin":
        # The joint a part turns about: the sprite's own (0, 0), normalised in its bounding
        # box from the bottom-left.
        x0, y0, x1, y1 = s.bounds()
        pivot = (round(-x0 / (x1 - x0), 3), round(y1 / (y1 - y0), 3))
    e = {"pivot": [pivot[0], pivot[1]]}
    if s.want_outline:
        hull = convex_hull([(x + dx, y + dy) for x, y in s.points])
        e["outline"] = [[float(fmt(x)), float(fmt(y))] for x, y in hull]
    e["opaque"] = s.opaque
    return e


def write_single(sprite, svg_path, sidecar_path, margin=0):
    """A whole document that is one sprite, its view box tight round the drawing."""
    x0, y0, x1, y1 = sprite.bounds()
    dx, dy = margin - x0, margin - y0
    w, h = x1 - x0 + 2 * margin, y1 - y0 + 2 * margin
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w)}" height="{fmt(h)}" '
             f'viewBox="0 0 {fmt(w)} {fmt(h)}">',
             '<g stroke-linejoin="round" stroke-linecap="round">']
    lines.extend(sprite.render(dx, dy))
    lines += ["</g>", "</svg>"]
    write_text(svg_path, "\n".join(lines) + "\n")
    write_text(sidecar_path, sidecar_text({"": sidecar_entry(sprite, dx, dy)}))


def write_text(path, text):
    """Writes only when the bytes differ, so an unchanged output keeps its date and an
    incremental build has nothing to redo."""
    try:
        with open(path, "rb") as f:
            if f.read() == text.encode("utf-8"):
                return False
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(text.encode("utf-8"))
    import os
    os.replace(tmp, path)
    return True
