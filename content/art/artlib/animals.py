"""Animals and objects that serve as targets. Each is drawn to read as its name at a glance
(the parrot is a red bird with a hooked beak, the toucan has its big banana beak, the owl its
round face and ear tufts), in the same flat style as the scenery. Every function takes the
sprite name, the palette, a variant and optional colours, and stands on its base line."""

import math

from .svg import Sprite


def _s(name, pal, variant, **kw):
    return Sprite(name, pal["ink"], seed=f"{name}/{variant}", stroke=3.5, **kw)


def _bird_body(s, body, belly, wing, h):
    s.blob(0, -h * 0.45, h * 0.26, h * 0.4, body, n=10)
    s.blob(h * 0.06, -h * 0.38, h * 0.14, h * 0.26, belly, n=9, stroke="none")
    s.poly([(-h * 0.2, -h * 0.6), (-h * 0.32, -h * 0.3), (-h * 0.28, -h * 0.05),
            (-h * 0.05, -h * 0.35)], wing, soft=True)


def parrot(name, pal, variant=0, h=90):
    s = _s(name, pal, variant)
    # Long tail first, behind the body.
    s.poly([(-h * 0.08, -h * 0.15), (-h * 0.2, h * 0.0), (-h * 0.16, h * 0.25), (h * 0.0, -h * 0.1)],
           "#3d6fd1", soft=False)
    _bird_body(s, "#e23b2e", "#f27b4a", "#3d6fd1", h)
    s.blob(0, -h * 0.85, h * 0.2, h * 0.19, "#e23b2e", n=9)
    s.poly([(h * 0.15, -h * 0.92), (h * 0.32, -h * 0.86), (h * 0.3, -h * 0.72), (h * 0.16, -h * 0.78)],
           "#f2d35c", soft=False)
    s.eye(h * 0.05, -h * 0.88, h * 0.05)
    s.line([(-h * 0.05, 0), (-h * 0.05, -h * 0.08)], width=4)
    s.line([(h * 0.07, 0), (h * 0.07, -h * 0.08)], width=4)
    return s


def toucan(name, pal, variant=0, h=90):
    s = _s(name, pal, variant)
    s.poly([(-h * 0.1, -h * 0.15), (-h * 0.18, h * 0.0), (-h * 0.02, -h * 0.05)], "#23222a", soft=False)
    _bird_body(s, "#23222a", "#fbf4e2", "#33323a", h)
    s.blob(0, -h * 0.85, h * 0.19, h * 0.18, "#23222a", n=9)
    # The big beak: orange, with a dark tip.
    s.poly([(h * 0.12, -h * 0.95), (h * 0.55, -h * 0.9), (h * 0.62, -h * 0.78), (h * 0.14, -h * 0.74)],
           "#f39a2b", soft=True)
    s.poly([(h * 0.5, -h * 0.9), (h * 0.62, -h * 0.78), (h * 0.52, -h * 0.8)], "#d8432e", soft=False)
    s.blob(h * 0.04, -h * 0.86, h * 0.08, h * 0.07, "#8fd6e8", n=8)
    s.dot(h * 0.05, -h * 0.86, h * 0.03)
    s.line([(-h * 0.05, 0), (-h * 0.05, -h * 0.08)], width=4)
    s.line([(h * 0.07, 0), (h * 0.07, -h * 0.08)], width=4)
    return s


def owl(name, pal, variant=0, h=90):
    s = _s(name, pal, variant)
    body = "#9b6b45"
    s.blob(0, -h * 0.45, h * 0.32, h * 0.45, body, n=11)
    # Ear tufts.
    s.poly([(-h * 0.28, -h * 0.75), (-h * 0.3, -h * 1.0), (-h * 0.1, -h * 0.82)], body, soft=False)
    s.poly([(h * 0.28, -h * 0.75), (h * 0.3, -h * 1.0), (h * 0.1, -h * 0.82)], body, soft=False)
    s.blob(0, -h * 0.3, h * 0.2, h * 0.25, "#e9d2a6", n=10)
    for k in range(3):
        s.line([(-h * 0.08 + k * h * 0.08, -h * 0.36), (-h * 0.05 + k * h * 0.08, -h * 0.32)], width=2.5)
    for x in (-h * 0.13, h * 0.13):
        s.ellipse(x, -h * 0.68, h * 0.12, h * 0.12, "#fbf4e2")
        s.ellipse(x, -h * 0.68, h * 0.06, h * 0.06, "#f2c14e")
        s.dot(x, -h * 0.68, h * 0.03)
    s.poly([(-h * 0.04, -h * 0.6), (h * 0.04, -h * 0.6), (0, -h * 0.5)], "#f2a33a", wobble=False)
    s.line([(-h * 0.1, 0), (-h * 0.1, -h * 0.05)], width=4)
    s.line([(h * 0.1, 0), (h * 0.1, -h * 0.05)], width=4)
    return s


def monkey(name, pal, variant=0, h=100):
    s = _s(name, pal, variant)
    fur, face = "#8a5a3c", "#e8c39e"
    # Curling tail behind.
    s.line([(h * 0.15, -h * 0.2), (h * 0.42, -h * 0.25), (h * 0.48, -h * 0.55), (h * 0.34, -h * 0.62),
            (h * 0.3, -h * 0.5)], stroke=s.ink, width=9)
    s.line([(h * 0.15, -h * 0.2), (h * 0.42, -h * 0.25), (h * 0.48, -h * 0.55), (h * 0.34, -h * 0.62),
            (h * 0.3, -h * 0.5)], stroke=fur, width=4)
    s.blob(0, -h * 0.3, h * 0.22, h * 0.28, fur, n=10)
    s.blob(0, -h * 0.26, h * 0.12, h * 0.16, face, n=8, stroke="none")
    for x in (-1, 1):
        s.poly([(x * h * 0.16, -h * 0.45), (x * h * 0.32, -h * 0.3), (x * h * 0.26, -h * 0.08),
                (x * h * 0.18, -h * 0.2)], fur, soft=True)
        s.blob(x * h * 0.12, -h * 0.04, h * 0.09, h * 0.05, fur, n=7)
    # Head with big ears.
    for x in (-1, 1):
        s.ellipse(x * h * 0.24, -h * 0.75, h * 0.09, h * 0.09, face)
    s.ellipse(0, -h * 0.74, h * 0.22, h * 0.2, fur)
    s.blob(0, -h * 0.7, h * 0.16, h * 0.14, face, n=9)
    s.eye(-h * 0.06, -h * 0.76, h * 0.04)
    s.eye(h * 0.06, -h * 0.76, h * 0.04)
    s.line([(-h * 0.06, -h * 0.63), (0, -h * 0.6), (h * 0.06, -h * 0.63)], width=2.5)
    return s


def snake(name, pal, variant=0, length=180):
    s = _s(name, pal, variant)
    L = length
    body, spot = "#5bb04a", "#f2c14e"
    pts = []
    for i in range(13):
        t = i / 12
        pts.append((-L / 2 + L * t, -14 - 14 * math.sin(t * math.pi * 2.2) - 30 * t * t))
    s.line(pts, stroke=s.ink, width=27)
    s.line(pts, stroke=body, width=20)
    for i in range(2, 11, 2):
        s.dot(pts[i][0], pts[i][1], 5, spot)
    hx, hy = pts[-1]
    s.blob(hx + 10, hy - 4, 20, 14, body, n=9)
    s.eye(hx + 14, hy - 10, 5)
    s.line([(hx + 28, hy), (hx + 42, hy + 2), (hx + 48, hy - 3)], stroke="#d8432e", width=2.5, soft=False)
    s.line([(hx + 42, hy + 2), (hx + 48, hy + 7)], stroke="#d8432e", width=2.5, soft=False)
    return s


def frog(name, pal, variant=0, h=60):
    s = _s(name, pal, variant)
    green, belly = "#7cc24a", "#d9ef9b"
    for x in (-1, 1):
        s.blob(x * h * 0.45, -h * 0.18, h * 0.28, h * 0.18, green, n=9)
        s.poly([(x * h * 0.55, -h * 0.02), (x * h * 0.8, 0), (x * h * 0.8, -h * 0.08)], green, soft=False)
    s.blob(0, -h * 0.38, h * 0.5, h * 0.36, green, n=11)
    s.blob(0, -h * 0.3, h * 0.3, h * 0.22, belly, n=9, stroke="none")
    for x in (-1, 1):
        s.ellipse(x * h * 0.25, -h * 0.74, h * 0.15, h * 0.15, green)
        s.eye(x * h * 0.25, -h * 0.75, h * 0.09)
    s.line([(-h * 0.25, -h * 0.48), (0, -h * 0.42), (h * 0.25, -h * 0.48)], width=3)
    return s


def beetle(name, pal, variant=0, h=50):
    s = _s(name, pal, variant)
    shell = "#3a7fb8" if variant % 2 == 0 else "#2f9a6a"
    for k in range(3):
        y = -h * 0.25 - k * h * 0.22
        s.line([(-h * 0.55, y + h * 0.2), (-h * 0.3, y)], width=3.5, soft=False)
        s.line([(h * 0.55, y + h * 0.2), (h * 0.3, y)], width=3.5, soft=False)
    s.ellipse(0, -h * 0.5, h * 0.38, h * 0.48, shell)
    s.line([(0, -h * 0.96), (0, -h * 0.04)], width=3, soft=False)
    s.ellipse(0, -h * 1.05, h * 0.2, h * 0.14, "#2b2521")
    s.line([(-h * 0.1, -h * 1.15), (-h * 0.25, -h * 1.35)], width=3)
    s.line([(h * 0.1, -h * 1.15), (h * 0.25, -h * 1.35)], width=3)
    for (x, y) in [(-0.18, -0.7), (0.18, -0.7), (-0.2, -0.35), (0.2, -0.35)]:
        s.dot(x * h, y * h, h * 0.06, "#f2c14e")
    return s


def lily(name, pal, variant=0, h=60):
    """A water lily: a pink flower on its round pad."""
    s = _s(name, pal, variant)
    pad = "#5fa85a"
    s.poly([(-h * 0.9, -h * 0.12), (-h * 0.7, -h * 0.3), (0, -h * 0.34), (h * 0.7, -h * 0.3),
            (h * 0.9, -h * 0.12), (h * 0.5, 0), (h * 0.1, -h * 0.1), (-h * 0.5, 0)], pad, soft=True)
    petal = "#f3a6c8"
    for k, a in enumerate([-2.6, -2.0, -1.57, -1.14, -0.54]):
        tip = (math.cos(a) * h * 0.55, -h * 0.28 + math.sin(a) * h * 0.6)
        base = (0, -h * 0.28)
        nx, ny = -(tip[1] - base[1]) * 0.3, (tip[0] - base[0]) * 0.3
        mid = ((base[0] + tip[0]) / 2, (base[1] + tip[1]) / 2)
        s.poly([base, (mid[0] + nx, mid[1] + ny), tip, (mid[0] - nx, mid[1] - ny)],
               petal if k % 2 else "#f7c6dc", soft=True)
    s.dot(0, -h * 0.42, h * 0.08, "#f2c14e")
    return s


def butterfly(name, pal, variant=0, h=60):
    s = _s(name, pal, variant)
    wing = ["#f39a2b", "#6aa0e0", "#e2467a"][variant % 3]
    for x in (-1, 1):
        s.blob(x * h * 0.3, -h * 0.53, h * 0.3, h * 0.25, wing, n=9)
        s.blob(x * h * 0.22, -h * 0.18, h * 0.2, h * 0.18, wing, n=8)
        s.dot(x * h * 0.32, -h * 0.56, h * 0.07, "#fbf4e2")
    s.ellipse(0, -h * 0.36, h * 0.06, h * 0.3, "#2b2521")
    s.line([(0, -h * 0.66), (-h * 0.12, -h * 0.86)], width=2.5)
    s.line([(0, -h * 0.66), (h * 0.12, -h * 0.86)], width=2.5)
    return s


def crocodile(name, pal, variant=0, length=260):
    s = _s(name, pal, variant)
    L = length
    green = "#4e8a4a"
    s.poly([(-L / 2, -10), (-L * 0.2, -40), (L * 0.25, -44), (L / 2, -24), (L / 2, -10), (L * 0.2, 0),
            (-L * 0.2, 0)], green, soft=True)
    for k in range(6):
        x = -L * 0.3 + k * L * 0.1
        s.poly([(x - 8, -38), (x, -52), (x + 8, -40)], green, wobble=False)
    s.line([(L * 0.25, -22), (L / 2 - 4, -20)], width=3, soft=False)
    s.ellipse(L * 0.24, -50, 12, 10, green)
    s.dot(L * 0.25, -52, 4)
    return s


def duck(name, pal, variant=0, h=60):
    s = _s(name, pal, variant)
    s.blob(0, -h * 0.3, h * 0.5, h * 0.32, "#f7e6a0" if variant % 2 else "#fbf4e2", n=10)
    s.blob(h * 0.3, -h * 0.78, h * 0.2, h * 0.2, "#3f8a4f" if variant % 2 == 0 else "#f7e6a0", n=9)
    s.poly([(h * 0.45, -h * 0.8), (h * 0.72, -h * 0.74), (h * 0.45, -h * 0.68)], "#f39a2b", soft=True)
    s.dot(h * 0.34, -h * 0.82, h * 0.04)
    return s


def cat(name, pal, variant=0, h=70):
    s = _s(name, pal, variant)
    fur = ["#f39a2b", "#7f7f86", "#2b2521", "#fbf4e2"][variant % 4]
    s.line([(h * 0.25, -h * 0.1), (h * 0.55, -h * 0.2), (h * 0.6, -h * 0.55)], stroke=s.ink, width=10)
    s.line([(h * 0.25, -h * 0.1), (h * 0.55, -h * 0.2), (h * 0.6, -h * 0.55)], stroke=fur, width=5)
    s.blob(0, -h * 0.3, h * 0.3, h * 0.3, fur, n=10)
    for x in (-1, 1):
        s.poly([(x * h * 0.22, -h * 0.72), (x * h * 0.3, -h * 1.0), (x * h * 0.06, -h * 0.82)], fur, soft=False)
    s.ellipse(0, -h * 0.7, h * 0.25, h * 0.2, fur)
    for x in (-1, 1):
        s.dot(x * h * 0.1, -h * 0.72, h * 0.035)
        s.line([(x * h * 0.12, -h * 0.64), (x * h * 0.38, -h * 0.66)], width=1.8, soft=False)
    s.poly([(-h * 0.03, -h * 0.66), (h * 0.03, -h * 0.66), (0, -h * 0.62)], "#f0a0a0", wobble=False)
    return s


def dog(name, pal, variant=0, h=75):
    s = _s(name, pal, variant)
    fur, ear = [("#c98e66", "#7d4e33"), ("#fbf4e2", "#2b2521"), ("#8a5a3c", "#5c3a26")][variant % 3]
    s.blob(0, -h * 0.35, h * 0.45, h * 0.25, fur, n=10)
    for x in (-0.3, -0.1, 0.15, 0.35):
        s.rect(x * h - 5, -h * 0.2, 10, h * 0.2, fur)
    s.line([(-h * 0.42, -h * 0.45), (-h * 0.6, -h * 0.7)], stroke=s.ink, width=9)
    s.line([(-h * 0.42, -h * 0.45), (-h * 0.6, -h * 0.7)], stroke=fur, width=4)
    s.ellipse(h * 0.42, -h * 0.68, h * 0.22, h * 0.2, fur)
    s.blob(h * 0.6, -h * 0.6, h * 0.12, h * 0.09, fur, n=8)
    s.dot(h * 0.7, -h * 0.63, h * 0.04)
    s.blob(h * 0.3, -h * 0.65, h * 0.08, h * 0.17, ear, n=8)
    s.dot(h * 0.46, -h * 0.74, h * 0.035)
    return s


def cow(name, pal, variant=0, h=110):
    s = _s(name, pal, variant)
    s.blob(0, -h * 0.55, h * 0.55, h * 0.3, "#fbf4e2", n=12)
    for x, y, r in ((-0.2, -0.6, 0.12), (0.15, -0.5, 0.1), (0.3, -0.68, 0.07)):
        s.blob(x * h, y * h, r * h, r * h * 0.8, "#2b2521", n=8, stroke="none")
    for x in (-0.4, -0.2, 0.2, 0.4):
        s.rect(x * h - 7, -h * 0.3, 14, h * 0.3, "#fbf4e2")
    s.ellipse(h * 0.6, -h * 0.75, h * 0.18, h * 0.2, "#fbf4e2")
    s.ellipse(h * 0.66, -h * 0.62, h * 0.13, h * 0.08, "#f3a6c8")
    for x in (0.5, 0.72):
        s.poly([(x * h, -h * 0.92), (x * h + 4, -h * 1.05), (x * h + 8, -h * 0.92)], "#e9d2a6", wobble=False)
    s.dot(h * 0.56, -h * 0.8, h * 0.025)
    s.dot(h * 0.68, -h * 0.8, h * 0.025)
    return s


def chicken(name, pal, variant=0, h=60):
    s = _s(name, pal, variant)
    body = ["#fbf4e2", "#c8893e"][variant % 2]
    s.poly([(-h * 0.45, -h * 0.5), (-h * 0.55, -h * 0.85), (-h * 0.3, -h * 0.6)], body, soft=True)
    s.blob(0, -h * 0.42, h * 0.38, h * 0.3, body, n=10)
    s.blob(h * 0.28, -h * 0.78, h * 0.16, h * 0.16, body, n=9)
    s.poly([(h * 0.22, -h * 0.92), (h * 0.28, -h * 1.04), (h * 0.34, -h * 0.94), (h * 0.4, -h * 1.02),
            (h * 0.4, -h * 0.88)], "#e23b2e", soft=True)
    s.poly([(h * 0.42, -h * 0.8), (h * 0.56, -h * 0.76), (h * 0.42, -h * 0.72)], "#f2a33a", wobble=False)
    s.dot(h * 0.32, -h * 0.82, h * 0.03)
    s.line([(-h * 0.05, -h * 0.12), (-h * 0.05, 0)], stroke="#f2a33a", width=4)
    s.line([(h * 0.1, -h * 0.12), (h * 0.1, 0)], stroke="#f2a33a", width=4)
    return s


def fish(name, pal, variant=0, length=90):
    s = _s(name, pal, variant)
    L = length
    col = ["#f39a2b", "#6aa0e0", "#e2467a"][variant % 3]
    s.poly([(-L * 0.5, -L * 0.37), (-L * 0.22, -L * 0.22), (-L * 0.5, -L * 0.04)], col, soft=False)
    s.blob(0, -L * 0.22, L * 0.35, L * 0.22, col, n=10)
    s.line([(-L * 0.05, -L * 0.40), (-L * 0.05, -L * 0.04)], stroke="#fbf4e2", width=5, soft=False)
    s.eye(L * 0.18, -L * 0.26, L * 0.05)
    return s


def crab(name, pal, variant=0, h=50):
    s = _s(name, pal, variant)
    red = "#e5553f"
    for x in (-1, 1):
        for k in range(3):
            s.line([(x * h * 0.3, -h * 0.3 + k * 6), (x * h * 0.6, -h * 0.05 + k * 2)], width=3.5, soft=False)
        s.line([(x * h * 0.35, -h * 0.45), (x * h * 0.55, -h * 0.8)], width=4)
        s.blob(x * h * 0.6, -h * 0.9, h * 0.14, h * 0.12, red, n=8)
    s.ellipse(0, -h * 0.38, h * 0.42, h * 0.26, red)
    for x in (-1, 1):
        s.line([(x * h * 0.1, -h * 0.6), (x * h * 0.12, -h * 0.78)], width=3)
        s.eye(x * h * 0.12, -h * 0.8, h * 0.06)
    return s


def penguin(name, pal, variant=0, h=80):
    s = _s(name, pal, variant)
    s.ellipse(0, -h * 0.48, h * 0.3, h * 0.46, "#2b2521")
    s.ellipse(0, -h * 0.4, h * 0.2, h * 0.32, "#fbf4e2")
    s.eye(-h * 0.08, -h * 0.78, h * 0.05)
    s.eye(h * 0.08, -h * 0.78, h * 0.05)
    s.poly([(-h * 0.06, -h * 0.7), (h * 0.06, -h * 0.7), (0, -h * 0.62)], "#f2a33a", wobble=False)
    for x in (-1, 1):
        s.ellipse(x * h * 0.1, -h * 0.02, h * 0.1, h * 0.04, "#f2a33a")
    return s


def teddy(name, pal, variant=0, h=70):
    s = _s(name, pal, variant)
    fur = ["#c98e66", "#e9d2a6", "#8a6bbf"][variant % 3]
    s.ellipse(0, -h * 0.3, h * 0.28, h * 0.3, fur)
    for x in (-1, 1):
        s.ellipse(x * h * 0.3, -h * 0.35, h * 0.1, h * 0.16, fur)
        s.ellipse(x * h * 0.18, -h * 0.05, h * 0.12, h * 0.08, fur)
        s.ellipse(x * h * 0.2, -h * 0.92, h * 0.08, h * 0.08, fur)
    s.ellipse(0, -h * 0.75, h * 0.24, h * 0.21, fur)
    s.ellipse(0, -h * 0.7, h * 0.1, h * 0.08, "#fbf4e2")
    s.dot(0, -h * 0.73, h * 0.03)
    s.dot(-h * 0.09, -h * 0.8, h * 0.03)
    s.dot(h * 0.09, -h * 0.8, h * 0.03)
    return s


KINDS = {
    "parrot": parrot, "toucan": toucan, "owl": owl, "monkey": monkey, "snake": snake,
    "frog": frog, "beetle": beetle, "lily": lily, "butterfly": butterfly,
    "crocodile": crocodile, "duck": duck, "cat": cat, "dog": dog, "cow": cow,
    "chicken": chicken, "fish": fish, "crab": crab, "penguin": penguin, "teddy": teddy,
}
