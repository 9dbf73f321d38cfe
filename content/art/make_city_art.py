#!/usr/bin/env python3
"""Writes the city demo level's art: one SVG sheet (a top-level group per sprite) and its
sidecar, city/city.svg and city/city.art.json.

Standard library only. Deterministic: running it again writes the same bytes. Coordinates
are in sheet units, 32 per world unit. Usage: python3 make_city_art.py [output folder,
default: city beside this script]
"""
import json
import math
import os
import sys

UNITS = 32  # SVG user units per world unit
INK = "#2b2622"


class Sheet:
    def __init__(self):
        self.groups, self.meta, self.parts = [], {}, []

    def rect(self, x0, y0, x1, y1, fill, ink=0.0):
        self.parts.append(f'<rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" '
                          f'fill="{fill}"{stroke(ink)}/>')

    def ellipse(self, cx, cy, rx, ry, fill, ink=0.0, opacity=1.0):
        op = f' fill-opacity="{opacity:g}"' if opacity < 1 else ""
        self.parts.append(f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" '
                          f'fill="{fill}"{op}{stroke(ink)}/>')

    def polygon(self, pts, fill, ink=0.0):
        p = " ".join(f"{x:g},{y:g}" for x, y in pts)
        self.parts.append(f'<polygon points="{p}" fill="{fill}"{stroke(ink)} '
                          f'stroke-linejoin="round"/>')

    def arc(self, x0, x1, y, h, width, colour, opacity):
        # A thin crescent drawn as a filled shape: the art's boxes are measured from filled
        # outlines, and an open stroke can throw that measure off.
        mx, t = (x0 + x1) / 2, width / 2
        self.parts.append(f'<path d="M{x0:g} {y:g} Q{mx:g} {y - 2 * h - t:g} {x1:g} {y:g} '
                          f'Q{mx:g} {y - 2 * h + t:g} {x0:g} {y:g} Z" '
                          f'fill="{colour}" fill-opacity="{opacity:g}"/>')

    def end(self, name, pivot=None):
        self.groups.append(f'  <g id="{name}">' + "".join(self.parts) + "</g>")
        self.parts = []
        if pivot:
            self.meta[name] = {"pivot": list(pivot)}

    def write(self, out):
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "city.svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
                    'viewBox="0 0 256 256">\n' + "\n".join(self.groups) + "\n</svg>\n")
        with open(os.path.join(out, "city.art.json"), "w") as f:
            json.dump({"unitsPerWorldUnit": UNITS, "sprites": self.meta}, f, indent=2,
                      sort_keys=True)
            f.write("\n")


def stroke(ink):
    return f' stroke="{INK}" stroke-width="{ink:g}"' if ink else ""


def car(s, name, ox, oy, body, trim):
    # Side view facing right, 48 x 24: body, windows, trim, lamp, wheels.
    s.polygon([(ox + 2, oy + 18), (ox + 2, oy + 11), (ox + 12, oy + 9), (ox + 17, oy + 2),
               (ox + 33, oy + 2), (ox + 40, oy + 9), (ox + 46, oy + 11), (ox + 46, oy + 18)],
              body, 1.2)
    s.polygon([(ox + 18, oy + 4), (ox + 24, oy + 4), (ox + 24, oy + 9), (ox + 14, oy + 9)],
              "#cfe9f7")
    s.polygon([(ox + 26, oy + 4), (ox + 32, oy + 4), (ox + 37, oy + 9), (ox + 26, oy + 9)],
              "#cfe9f7")
    s.rect(ox + 2, oy + 12, ox + 46, oy + 14, trim)
    s.ellipse(ox + 44, oy + 12, 2, 1.5, "#fff3a0")
    for wx in (ox + 12, ox + 36):
        s.ellipse(wx, oy + 18, 4.5, 4.5, "#3a3a3a", 0.9)
        s.ellipse(wx, oy + 18, 2, 2, "#9a9a9a")
    s.end(name)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "city")
    s = Sheet()
    for i, (name, body, trim) in enumerate((("Car_Red", "#d7262a", "#9e1a1d"),
                                            ("Car_Blue", "#2a5bd7", "#1d3f99"),
                                            ("Car_Green", "#3f8a30", "#2a6320"),
                                            ("Car_Yellow", "#f2c12e", "#b88f1c"))):
        car(s, name, (i % 2) * 48, (i // 2) * 24, body, trim)
    # Bus, 96 x 40, facing right.
    bx, by = 96, 0
    s.rect(bx + 2, by + 4, bx + 94, by + 32, "#f29a2e", 1.2)
    s.rect(bx + 2, by + 24, bx + 94, by + 27, "#b8661a")
    for k in range(6):
        s.rect(bx + 8 + k * 14, by + 8, bx + 19 + k * 14, by + 18, "#cfe9f7")
    s.rect(bx + 86, by + 8, bx + 93, by + 22, "#cfe9f7")
    for wx in (bx + 20, bx + 76):
        s.ellipse(wx, by + 33, 5.5, 5.5, "#3a3a3a", 0.9)
        s.ellipse(wx, by + 33, 2.5, 2.5, "#9a9a9a")
    s.end("Bus")
    # Crate, 16 x 16.
    s.rect(192.5, 0.5, 207.5, 15.5, "#c08040", 1)
    s.polygon([(193, 2), (195, 1), (207, 14), (205, 15)], "#9b5e2a")
    s.end("Box")
    # Raindrop.
    s.polygon([(209.5, 7), (212, 0.5), (214.5, 7)], "#5fa8e8")
    s.ellipse(212, 8, 3, 3.5, "#5fa8e8")
    s.end("Drop")
    # Arrows, 16 x 16: right and down.
    s.polygon([(218, 5), (226, 5), (226, 1), (232, 8), (226, 15), (226, 11), (218, 11)],
              "#ffffff")
    s.end("Arrow_Right")
    s.polygon([(237, 2), (243, 2), (243, 10), (247, 10), (240, 16), (233, 10), (237, 10)],
              "#ffffff")
    s.end("Arrow_Down")
    # Cloud, 80 x 40: an inked silhouette of puffs, lit puffs on top.
    cx, cy = 0, 48
    puffs = ((20, 26, 13), (38, 18, 17), (58, 24, 14), (40, 30, 14), (68, 30, 9))
    for (x, y, r) in puffs:
        s.ellipse(cx + x, cy + y, r + 1.2, r * 0.85 + 1.2, INK)
    for (x, y, r) in puffs:
        s.ellipse(cx + x, cy + y, r, r * 0.85, "#d9dde3")
    for (x, y, r) in ((24, 23, 9), (40, 15, 12), (58, 21, 9)):
        s.ellipse(cx + x, cy + y, r, r * 0.8, "#f4f6f8")
    s.end("Cloud")
    # Waves, 32 x 12: a ripple that grows and fades.
    for f in range(3):
        ox, oy = 80 + f * 32, 48
        r = 6 + 4 * f
        s.arc(ox + 16 - r, ox + 16 + r, oy + 8, 2 + f, 1.6, "#ffffff", 0.95 - 0.3 * f)
        s.end("Wave_%d" % f)
    # Pond, 96 x 40.
    s.ellipse(48, 112, 46, 18, "#3f7fb8", 1.2)
    s.ellipse(48, 110, 42, 15, "#5fa8e8")
    s.end("Pond")
    # Road tile, 32 x 16, with a dash.
    s.rect(96, 88, 128, 104, "#4a4a52")
    s.rect(104, 95, 120, 97, "#f4f4f4")
    s.end("Road")
    # Belt piece, 32 x 8, with rollers.
    s.rect(128, 88, 160, 96, "#30343a")
    for k in range(4):
        s.ellipse(132 + k * 8, 92, 2.5, 2.5, "#80868f")
    s.end("Belt")
    # Bus stop sign, 16 x 48, pivot at the foot.
    s.rect(167, 104, 169, 136, "#8d8d8d")
    s.rect(160.5, 88.5, 175.5, 103.5, "#2a5bd7", 1)
    s.rect(163, 91, 173, 101, "#ffffff")
    s.rect(166, 93, 170, 99, "#2a5bd7")
    s.end("Stop", (0.5, 0.0))
    # Traffic light.
    s.rect(185, 116, 187, 120, "#8d8d8d")
    s.rect(181, 89, 191, 115, "#3a3a3a", 1.2)
    s.ellipse(186, 94, 4, 4, "#d7262a")
    s.ellipse(186, 102, 4, 4, "#5a4a10")
    s.ellipse(186, 110, 4, 4, "#3fd44a")
    s.end("Light")
    # Box machine and a bin.
    s.rect(197, 91, 235, 127, "#6f7a86", 1.2)
    s.rect(200, 94, 232, 106, "#9aa6b2")
    s.ellipse(216, 118, 6, 6, "#f2c12e")
    s.rect(228, 110, 236, 124, "#30343a")
    s.end("Machine")
    s.polygon([(130, 101), (150, 101), (148, 125), (132, 125)], "#3f8a30", 1.2)
    s.rect(128, 98, 152, 102, "#2a6320")
    s.end("Bin")
    # A house front, 64 x 96, pivot at the foot.
    hx, hy = 0, 136
    s.rect(hx + 5, hy + 16, hx + 59, hy + 95, "#c9a27e", 1.2)
    s.polygon([(hx + 1, hy + 18), (hx + 32, hy + 1), (hx + 63, hy + 18)], "#9e1a1d", 1.2)
    for row in range(3):
        for col in range(2):
            x0, y0 = hx + 12 + col * 26, hy + 24 + row * 22
            s.rect(x0, y0, x0 + 14, y0 + 14, "#cfe9f7")
    s.rect(hx + 26, hy + 78, hx + 38, hy + 96, "#6b3d1c")
    s.end("House", (0.5, 0.0))
    s.write(out)


if __name__ == "__main__":
    main()
