#!/usr/bin/env python3
"""Writes the figure parts pool: figure-parts.svg (one top-level group per part sprite) and its
sidecar figure-parts.art.json (pivots at the joints).

Pools: 12 heads, 12 bodies, 6 arms curved up, 6 arms curved down, 6 legs. Every shape is a
filled outline (no strokes), so each sprite's box is exactly the outline's extent and the
pivots below land on the joints. 100 SVG units are one world unit.

  head_NN   pivot at the chin (bottom centre)     body_NN  pivot at the hips (bottom centre)
  armUp_NN / armDown_NN  pivot at the shoulder     leg_NN   pivot at the hip (top centre)

Run: python3 content/art/characters/make_character_parts.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SKIN = ["#f2c9a0", "#e0ac7e", "#c68642", "#8d5524", "#f7d7c4", "#a86b3c"]
HAIR = ["#2b1d14", "#5a3825", "#d8b25a", "#a33b1f", "#1c1c1c", "#7a7a7a"]
SHIRT = ["#d9534f", "#4f86d9", "#5cb85c", "#f0ad4e", "#8e5cd9", "#3bb8b0",
         "#e86fa8", "#6b7a8f", "#c9a227", "#2f5d8a", "#9c3d54", "#4a8f3c"]
TROUSERS = ["#3b4a6b", "#5a4632", "#2d2d2d", "#6b6f3b", "#7b8ea8", "#8a3b3b"]
SHOE = "#2a2420"


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def poly(points, fill):
    d = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points) + " Z"
    return f'<path d="{d}" fill="{fill}"/>'


def circle_pts(cx, cy, r, n=24, a0=0.0, a1=2 * math.pi):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + 1)]


def ellipse_pts(cx, cy, rx, ry, n=28):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n))
            for i in range(n)]


def tube(center, width):
    """A filled outline around a centre line (polyline), `width` wide."""
    left, right = [], []
    for i, (x, y) in enumerate(center):
        x0, y0 = center[max(0, i - 1)]
        x1, y1 = center[min(len(center) - 1, i + 1)]
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln * width / 2, dx / ln * width / 2
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return left + right[::-1]


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


class Sheet:
    def __init__(self):
        self.groups = []
        self.sprites = {}

    def add(self, gid, shapes, joint):
        """shapes: [(points, fill)]; joint: the pivot point in document units."""
        pts = [p for s, _ in shapes for p in s]
        x0, y0, x1, y1 = bbox(pts)
        px = (joint[0] - x0) / (x1 - x0)
        py = (y1 - joint[1]) / (y1 - y0)  # from the bottom, y up
        self.groups.append(f'<g id="{gid}">' + "".join(poly(s, f) for s, f in shapes) + "</g>")
        self.sprites[gid] = {"pivot": [round(px, 4), round(py, 4)]}

    def write(self, w, h):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
               f'viewBox="0 0 {w} {h}">\n' + "\n".join(self.groups) + "\n</svg>\n")
        with open(os.path.join(HERE, "figure-parts.svg"), "w") as f:
            f.write(svg)
        with open(os.path.join(HERE, "figure-parts.art.json"), "w") as f:
            json.dump({"unitsPerWorldUnit": 100, "sprites": self.sprites}, f, indent=1)
            f.write("\n")


def head(sheet, i, ox, oy):
    skin, hair = SKIN[i % 6], HAIR[(i * 5 + 1) % 6]
    cx, cy, r = ox, oy - 20, 18
    shapes = [(ellipse_pts(cx, cy, r, r * 1.05), skin)]
    style = i % 4
    if style == 0:  # short cap of hair
        shapes.append((circle_pts(cx, cy - 2, r + 1.5, 20, math.pi, 2 * math.pi), hair))
    elif style == 1:  # long hair behind the face sides
        shapes.insert(0, (tube([(cx - r, cy - 4), (cx - r - 2, cy + 14)], 7), hair))
        shapes.insert(0, (tube([(cx + r, cy - 4), (cx + r + 2, cy + 14)], 7), hair))
        shapes.append((circle_pts(cx, cy - 3, r + 2, 20, math.pi, 2 * math.pi), hair))
    elif style == 2:  # hat with a brim
        shapes.append(([(cx - r - 6, cy - 10), (cx + r + 6, cy - 10), (cx + r + 6, cy - 6),
                        (cx - r - 6, cy - 6)], SHIRT[(i * 7) % 12]))
        shapes.append(([(cx - r + 3, cy - 10), (cx + r - 3, cy - 10), (cx + r - 5, cy - 30),
                        (cx - r + 5, cy - 30)], SHIRT[(i * 7) % 12]))
    else:  # bun on top
        shapes.append((circle_pts(cx, cy - 3, r + 1, 20, math.pi, 2 * math.pi), hair))
        shapes.append((ellipse_pts(cx, cy - r - 6, 7, 6), hair))
    # eyes and a small mouth, looking slightly right (the randomizer mirrors heads)
    shapes.append((ellipse_pts(cx - 3, cy, 2, 2.6, 10), "#1b1b1b"))
    shapes.append((ellipse_pts(cx + 8, cy, 2, 2.6, 10), "#1b1b1b"))
    shapes.append((tube([(cx, cy + 9), (cx + 4, cy + 10), (cx + 8, cy + 9)], 1.8), "#7a2e2e"))
    sheet.add(f"head_{i:02d}", shapes, (cx, cy + r * 1.05))


def body(sheet, i, ox, oy):
    col = SHIRT[i]
    top, bottom = oy - 55, oy
    wide = 19 + (i % 3) * 2
    shape = [(ox - wide + 3, top), (ox + wide - 3, top), (ox + wide, top + 8),
             (ox + wide - 2 - (i % 2) * 3, bottom), (ox - wide + 2 + (i % 2) * 3, bottom),
             (ox - wide, top + 8)]
    shapes = [(shape, col)]
    if i % 3 == 1:  # a stripe
        shapes.append(([(ox - wide + 1, top + 22), (ox + wide - 1, top + 22), (ox + wide - 1, top + 29),
                        (ox - wide + 1, top + 29)], "#ffffff"))
    elif i % 3 == 2:  # buttons
        for k in range(3):
            shapes.append((ellipse_pts(ox, top + 14 + k * 13, 2, 2, 10), "#ffffffaa"))
    shapes.append(([(ox - wide + 2, bottom - 6), (ox + wide - 2, bottom - 6), (ox + wide - 2, bottom),
                    (ox - wide + 2, bottom)], "#3a2c22"))  # belt
    sheet.add(f"body_{i:02d}", shapes, (ox, bottom))


def arm(sheet, i, ox, oy, curve):
    """An arm hanging from the shoulder at (ox, oy): curved up bends its forearm forward
    (it reads right when the arm is raised), curved down bends it back (reads right hanging)."""
    col, skin = SHIRT[(i * 2 + 3) % 12], SKIN[(i + 2) % 6]
    bend = 7 if curve == "Up" else -7
    n = 10
    center = [(ox + bend * math.sin(math.pi * k / n) * (0.4 + 0.6 * k / n), oy + 42 * k / n)
              for k in range(n + 1)]
    sleeve = center[: n // 2 + 2]
    shapes = [(tube(center, 9), skin), (tube(sleeve, 11), col)]
    hx, hy = center[-1]
    shapes.append((ellipse_pts(hx, hy + 2, 5.5, 5.5, 14), skin))
    sheet.add(f"arm{curve}_{i:02d}", shapes, (ox, oy))


def leg(sheet, i, ox, oy):
    col = TROUSERS[i]
    shapes = [([(ox - 7, oy), (ox + 7, oy), (ox + 6, oy + 40), (ox - 6, oy + 40)], col)]
    shapes.append(([(ox - 7, oy + 38), (ox + 10, oy + 38), (ox + 12, oy + 45), (ox - 7, oy + 45)], SHOE))
    if i % 2:  # shorts: skin below the knee
        shapes.insert(1, ([(ox - 5.5, oy + 22), (ox + 5.5, oy + 22), (ox + 5.5, oy + 38),
                           (ox - 5.5, oy + 38)], SKIN[i % 6]))
    sheet.add(f"leg_{i:02d}", shapes, (ox, oy))


def main():
    sheet = Sheet()
    for i in range(12):
        head(sheet, i, 50 + i * 80, 80)
        body(sheet, i, 50 + i * 80, 180)
    for i in range(6):
        arm(sheet, i, 50 + i * 80, 220, "Up")
        arm(sheet, i, 530 + i * 80, 220, "Down")
        leg(sheet, i, 50 + i * 80, 300)
    sheet.write(980, 360)
    print("wrote", len(sheet.sprites), "part sprites")


if __name__ == "__main__":
    main()
