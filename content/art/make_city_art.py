#!/usr/bin/env python3
"""Draws the city demo level's art into one atlas with its sprite sheet.

Builds on the canvas of make_art.py (standard library only, deterministic).
Usage: python3 make_city_art.py [output folder, default: this script's folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_art import Canvas, Sheet, rgb  # noqa: E402


INK = rgb("2b2622")


def grow(pts, d):
    """The polygon pushed out from its centre by about d pixels (a cheap outline shape)."""
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    out = []
    for x, y in pts:
        dx, dy = x - cx, y - cy
        n = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        out.append((x + dx / n * d, y + dy / n * d))
    return out


def inked_polygon(c, pts, col, d=1.2):
    c.polygon(grow(pts, d), INK)
    c.polygon(pts, col)


def inked_rect(c, x0, y0, x1, y1, col, d=1):
    c.rect(x0 - d, y0 - d, x1 + d, y1 + d, INK)
    c.rect(x0, y0, x1, y1, col)


def inked_ellipse(c, cx, cy, rx, ry, col, d=1.2):
    c.ellipse(cx, cy, rx + d, ry + d, INK)
    c.ellipse(cx, cy, rx, ry, col)


def car(c, s, name, ox, oy, body, roof):
    # Side view facing right, 48 x 24: body, cabin, windows, wheels.
    inked_polygon(c, [(ox + 2, oy + 18), (ox + 2, oy + 11), (ox + 12, oy + 9), (ox + 17, oy + 2),
                      (ox + 33, oy + 2), (ox + 40, oy + 9), (ox + 46, oy + 11),
                      (ox + 46, oy + 18)], rgb(body))
    c.polygon([(ox + 18, oy + 4), (ox + 24, oy + 4), (ox + 24, oy + 9), (ox + 14, oy + 9)],
              rgb("cfe9f7"))
    c.polygon([(ox + 26, oy + 4), (ox + 32, oy + 4), (ox + 37, oy + 9), (ox + 26, oy + 9)],
              rgb("cfe9f7"))
    c.rect(ox + 2, oy + 12, ox + 46, oy + 14, rgb(roof))
    c.ellipse(ox + 44, oy + 12, 2, 1.5, rgb("fff3a0"))
    for wx in (ox + 12, ox + 36):
        inked_ellipse(c, wx, oy + 18, 4.5, 4.5, rgb("3a3a3a"), 0.8)
        c.ellipse(wx, oy + 18, 2, 2, rgb("9a9a9a"))
    s.add(name, ox, oy, 48, 24)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    c = Canvas(256, 256)
    s = Sheet("city.png", 32)
    for i, (body, roof) in enumerate((("d7262a", "9e1a1d"), ("2a5bd7", "1d3f99"),
                                      ("3f8a30", "2a6320"), ("f2c12e", "b88f1c"))):
        car(c, s, ("Car_Red", "Car_Blue", "Car_Green", "Car_Yellow")[i], (i % 2) * 48,
            (i // 2) * 24, body, roof)
    # Bus, 96 x 40, facing right.
    bx, by = 96, 0
    inked_rect(c, bx + 2, by + 4, bx + 94, by + 32, rgb("f29a2e"))
    c.rect(bx + 2, by + 24, bx + 94, by + 27, rgb("b8661a"))
    for k in range(6):
        c.rect(bx + 8 + k * 14, by + 8, bx + 19 + k * 14, by + 18, rgb("cfe9f7"))
    c.rect(bx + 86, by + 8, bx + 93, by + 22, rgb("cfe9f7"))
    for wx in (bx + 20, bx + 76):
        inked_ellipse(c, wx, by + 33, 5.5, 5.5, rgb("3a3a3a"), 0.8)
        c.ellipse(wx, by + 33, 2.5, 2.5, rgb("9a9a9a"))
    s.add("Bus", bx, by, 96, 40)
    # Crate, 16 x 16.
    c.rect(192, 0, 208, 16, INK)
    c.rect(193, 1, 207, 15, rgb("c08040"))
    c.polygon([(193, 2), (195, 1), (207, 14), (205, 15)], rgb("9b5e2a"))
    s.add("Box", 192, 0, 16, 16)
    # Raindrop, 8 x 12.
    c.ellipse(212, 8, 3, 3.5, rgb("5fa8e8", 0.9))
    c.polygon([(209.5, 7), (212, 0.5), (214.5, 7)], rgb("5fa8e8", 0.9))
    s.add("Drop", 208, 0, 8, 12)
    # Arrows, 16 x 16: right and down.
    c.polygon([(218, 5), (226, 5), (226, 1), (232, 8), (226, 15), (226, 11), (218, 11)],
              rgb("ffffff"))
    s.add("Arrow_Right", 216, 0, 16, 16)
    c.polygon([(237, 2), (243, 2), (243, 10), (247, 10), (240, 16), (233, 10), (237, 10)],
              rgb("ffffff"))
    s.add("Arrow_Down", 232, 0, 16, 16)
    # Cloud, 80 x 40.
    cx, cy = 0, 48
    puffs = ((20, 26, 13), (38, 18, 17), (58, 24, 14), (40, 30, 14), (68, 30, 9))
    for (x, y, r) in puffs:
        c.ellipse(cx + x, cy + y, r + 1.2, r * 0.85 + 1.2, INK)
    for (x, y, r) in puffs:
        c.ellipse(cx + x, cy + y, r, r * 0.85, rgb("d9dde3"))
    for (x, y, r) in ((24, 23, 9), (40, 15, 12), (58, 21, 9)):
        c.ellipse(cx + x, cy + y, r, r * 0.8, rgb("f4f6f8"))
    s.add("Cloud", cx, cy, 80, 40)
    # Waves, 32 x 12: a ripple that grows and fades.
    for f in range(3):
        ox, oy = 80 + f * 32, 48
        r = 6 + 4 * f
        a = 0.95 - 0.3 * f
        for k in range(-r, r + 1):
            x = ox + 16 + k
            y = oy + 7 - math.sqrt(max(0.0, r * r - k * k)) * 0.35
            c.ellipse(x, y, 1.0, 1.0, (1, 1, 1, a))
        s.add("Wave_%d" % f, ox, oy, 32, 12)
    # Pond, 96 x 40.
    inked_ellipse(c, 48, 112, 46, 18, rgb("3f7fb8"))
    c.ellipse(48, 110, 42, 15, rgb("5fa8e8"))
    s.add("Pond", 0, 92, 96, 40)
    # Road tile, 32 x 16, with a dash.
    c.rect(96, 88, 128, 104, rgb("4a4a52"))
    c.rect(104, 95, 120, 97, rgb("f4f4f4"))
    s.add("Road", 96, 88, 32, 16)
    # Belt piece, 32 x 8, with rollers.
    c.rect(128, 88, 160, 96, rgb("30343a"))
    for k in range(4):
        c.ellipse(132 + k * 8, 92, 2.5, 2.5, rgb("80868f"))
    s.add("Belt", 128, 88, 32, 8)
    # Bus stop sign, 16 x 48, pivot at the foot.
    c.rect(167, 104, 169, 136, rgb("8d8d8d"))
    c.rect(160, 88, 176, 104, rgb("2a5bd7"))
    c.rect(163, 91, 173, 101, rgb("ffffff"))
    c.rect(166, 93, 170, 99, rgb("2a5bd7"))
    s.add("Stop", 160, 88, 16, 48, (0.5, 0.0))
    # Traffic light, 16 x 32.
    inked_rect(c, 181, 89, 191, 115, rgb("3a3a3a"))
    c.ellipse(186, 94, 4, 4, rgb("d7262a"))
    c.ellipse(186, 102, 4, 4, rgb("5a4a10"))
    c.ellipse(186, 110, 4, 4, rgb("3fd44a"))
    c.rect(185, 116, 187, 120, rgb("8d8d8d"))
    s.add("Light", 178, 88, 16, 32)
    # Box machine, 40 x 40, and a bin, 24 x 28.
    inked_rect(c, 197, 91, 235, 127, rgb("6f7a86"))
    c.rect(200, 94, 232, 106, rgb("9aa6b2"))
    c.ellipse(216, 118, 6, 6, rgb("f2c12e"))
    c.rect(228, 110, 236, 124, rgb("30343a"))
    s.add("Machine", 196, 88, 40, 40)
    inked_polygon(c, [(130, 101), (150, 101), (148, 125), (132, 125)], rgb("3f8a30"))
    c.rect(128, 98, 152, 102, rgb("2a6320"))
    s.add("Bin", 128, 98, 24, 28)
    # A house front, 64 x 96, pivot at the foot.
    hx, hy = 0, 136
    inked_rect(c, hx + 5, hy + 16, hx + 59, hy + 95, rgb("c9a27e"))
    inked_polygon(c, [(hx + 1, hy + 18), (hx + 32, hy + 1), (hx + 63, hy + 18)], rgb("9e1a1d"))
    for row in range(3):
        for col in range(2):
            x0, y0 = hx + 12 + col * 26, hy + 24 + row * 22
            c.rect(x0, y0, x0 + 14, y0 + 14, rgb("cfe9f7"))
    c.rect(hx + 26, hy + 78, hx + 38, hy + 96, rgb("6b3d1c"))
    s.add("House", hx, hy, 64, 96, (0.5, 0.0))
    c.png(os.path.join(out, "city.png"))
    s.write(os.path.join(out, "city.sheet.json"))


if __name__ == "__main__":
    main()
