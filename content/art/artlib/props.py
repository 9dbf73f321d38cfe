"""Scenery props. Every function takes the sprite name, the theme palette and a variant
number and returns a `Sprite` standing on its base line (y = 0, up is negative y), so depth
sorting by the bottom edge puts walkers in front of and behind it correctly. Sizes are in
SVG user units, 100 to a world unit."""

import math

from .svg import Rng, Sprite, sample_open


def _s(name, pal, variant, **kw):
    return Sprite(name, pal["ink"], seed=f"{name}/{variant}", **kw)


def palm(name, pal, variant=0, height=320, lean=None):
    """The crown sits at (lean, -height): hand placement of a bird in it can rely on that."""
    s = _s(name, pal, variant)
    r = s.rng
    lean = r.uniform(-40, 40) if lean is None else lean
    h = height
    # Trunk: a tapering band that bends towards the lean.
    left, right = [], []
    for i in range(7):
        t = i / 6
        x = lean * t * t
        w = 16 - 8 * t
        left.append((x - w, -h * t))
        right.append((x + w, -h * t))
    s.poly(left + right[::-1], pal["trunk"], soft=False)
    for i in range(1, 6):
        t = i / 6
        x = lean * t * t
        s.line([(x - 12 + 4 * t, -h * t), (x + 12 - 4 * t, -h * t + 4)], width=2.5)
    top = (lean, -h)
    for k in range(7):
        a = -math.pi / 2 + (k - 3) * 0.5 + r.jitter(0.1)
        L = r.uniform(110, 150)
        tip = (top[0] + math.cos(a) * L, top[1] + math.sin(a) * L * 0.6 + L * 0.35)
        mid = ((top[0] + tip[0]) / 2, (top[1] + tip[1]) / 2 - 30)
        nx, ny = -(tip[1] - top[1]), tip[0] - top[0]
        n = math.hypot(nx, ny) or 1
        nx, ny = nx / n * 18, ny / n * 18
        s.poly([top, (mid[0] + nx, mid[1] + ny), tip, (mid[0] - nx, mid[1] - ny)],
               pal["foliage"] if k % 2 else pal["foliage2"], soft=True)
    if variant % 2 == 0:
        for k in range(3):
            s.blob(top[0] - 12 + 12 * k, top[1] + 12, 11, 11, pal["trunk"], n=8)
    return s


def broadleaf(name, pal, variant=0, height=300):
    s = _s(name, pal, variant)
    r = s.rng
    h = height  # the crown centre is at -0.75 h, its radius 0.45 h
    s.poly([(-18, 0), (-12, -h * 0.5), (-30, -h * 0.7), (-8, -h * 0.62), (0, -h * 0.75),
            (8, -h * 0.6), (28, -h * 0.68), (12, -h * 0.48), (18, 0)], pal["trunk"])
    crown = h * 0.45
    cy = -h * 0.75
    for k, (ox, oy, sc) in enumerate([(-0.55, 0.1, 0.7), (0.55, 0.05, 0.72), (0, -0.35, 0.8),
                                      (0, 0.15, 0.85)]):
        s.blob(ox * crown, cy + oy * crown, crown * sc, crown * sc * 0.8,
               pal["foliage2"] if k % 2 else pal["foliage"], n=11, wobble=0.1)
    if variant % 3 == 1:
        for k in range(5):
            s.dot(r.uniform(-crown * 0.8, crown * 0.8), cy + r.uniform(-crown * 0.4, crown * 0.4),
                  9, pal["accent"])
    return s


def conifer(name, pal, variant=0, height=320, snow=False):
    s = _s(name, pal, variant)
    r = s.rng
    h = height * r.uniform(0.85, 1.15)
    s.rect(-14, -h * 0.2, 28, h * 0.2, pal["trunk"])
    tiers = 3 + variant % 2
    for i in range(tiers):
        t0 = 0.15 + i * 0.75 / tiers
        w = (1 - i / tiers) * h * 0.32 + 30
        base = -h * t0
        tip = -h * (t0 + 0.4)
        s.poly([(-w, base), (0, tip), (w, base)], pal["foliage2"] if i % 2 else pal["foliage"])
        if snow:
            s.poly([(-w * 0.45, tip + (base - tip) * 0.45), (0, tip), (w * 0.45, tip + (base - tip) * 0.45),
                    (w * 0.15, tip + (base - tip) * 0.38), (-w * 0.1, tip + (base - tip) * 0.5)],
                   pal["light"])
    return s


def bush(name, pal, variant=0, width=160):
    s = _s(name, pal, variant)
    r = s.rng
    w = width * r.uniform(0.8, 1.2)
    n = 3 + variant % 3
    for i in range(n):
        x = -w / 2 + w * (i + 0.5) / n
        rr = w / n * 0.85
        s.blob(x, -rr * 0.9, rr, rr * 0.9, pal["foliage"] if i % 2 else pal["foliage2"], n=9)
    s.poly([(-w / 2 - 5, 0), (-w / 2, -12), (w / 2, -12), (w / 2 + 5, 0)], pal["foliage2"],
           stroke="none")
    if variant % 2:
        for k in range(4):
            s.dot(r.uniform(-w / 2.5, w / 2.5), -r.uniform(20, w / n * 1.4), 7, pal["accent2"])
    return s


def fern(name, pal, variant=0, height=120):
    s = _s(name, pal, variant)
    r = s.rng
    for k in range(5 + variant % 3):
        a = -math.pi / 2 + (k - 3) * 0.38 + r.jitter(0.08)
        L = height * r.uniform(0.7, 1.0)
        tip = (math.cos(a) * L, math.sin(a) * L)
        nx, ny = -tip[1] / L * 14, tip[0] / L * 14
        s.poly([(0, 0), (tip[0] * 0.5 + nx, tip[1] * 0.5 + ny), tip,
                (tip[0] * 0.5 - nx, tip[1] * 0.5 - ny)], pal["foliage2"] if k % 2 else pal["foliage"],
               soft=True)
    return s


def rock(name, pal, variant=0, width=150):
    s = _s(name, pal, variant)
    r = s.rng
    w = width * r.uniform(0.8, 1.25)
    h = w * r.uniform(0.45, 0.7)
    pts = [(-w / 2, 0)]
    for i in range(1, 6):
        t = i / 6
        pts.append((-w / 2 + w * t, -h * math.sin(math.pi * t) * r.uniform(0.85, 1.1)))
    pts.append((w / 2, 0))
    s.poly(pts, pal["rock"])
    s.line([(-w * 0.1, -h * 0.6), (w * 0.05, -h * 0.35), (w * 0.2, -h * 0.4)], width=2.5)
    if variant % 2:
        s.blob(w * 0.3, -h * 0.1, w * 0.18, h * 0.16, pal["foliage"], n=8)
    return s


def house(name, pal, variant=0, width=260):
    s = _s(name, pal, variant)
    r = s.rng
    w = width * r.uniform(0.9, 1.15)
    h = w * r.uniform(0.6, 0.8)
    wall = [pal["light"], pal["accent2"], pal["cloth"], pal["rock"]][variant % 4]
    s.rect(-w / 2, -h, w, h, wall)
    roof_h = w * r.uniform(0.35, 0.5)
    s.poly([(-w / 2 - 20, -h), (0, -h - roof_h), (w / 2 + 20, -h)], pal["roof"])
    s.rect(-w * 0.12, -h * 0.55, w * 0.24, h * 0.55, pal["trunk"])
    s.dot(w * 0.07, -h * 0.28, 4)
    for x in (-w * 0.34, w * 0.22):
        s.rect(x, -h * 0.78, w * 0.14, w * 0.14, pal["water"])
        s.line([(x + w * 0.07, -h * 0.78), (x + w * 0.07, -h * 0.78 + w * 0.14)], width=2.5, soft=False)
    if variant % 2:
        s.rect(w * 0.2, -h - roof_h * 0.8, w * 0.1, roof_h * 0.5, pal["rock"])
    return s


def hut(name, pal, variant=0, width=240):
    """A stilt hut with a thatched roof."""
    s = _s(name, pal, variant)
    w = width
    for x in (-w * 0.4, -w * 0.1, w * 0.2, w * 0.4):
        s.rect(x - 7, -70, 14, 70, pal["trunk"])
    s.rect(-w / 2, -80, w, 14, pal["trunk"])
    s.rect(-w * 0.42, -190, w * 0.84, 110, pal["roof"])
    s.rect(-w * 0.1, -160, w * 0.2, 80, pal["ink"], wobble=False)
    s.poly([(-w * 0.62, -180), (0, -290), (w * 0.62, -180), (w * 0.45, -170), (-w * 0.45, -170)],
           pal["accent2"])
    for k in range(6):
        x = -w * 0.5 + k * w * 0.2
        s.line([(x * 0.95, -182), (x * 0.5, -240)], width=2.5)
    return s


def fence(name, pal, variant=0, posts=5):
    s = _s(name, pal, variant)
    gap = 44
    w = gap * (posts - 1)
    colour = [pal["trunk"], pal["light"], pal["roof"]][variant % 3]
    s.rect(-w / 2 - 6, -62, w + 12, 12, colour)
    s.rect(-w / 2 - 6, -32, w + 12, 12, colour)
    for i in range(posts):
        x = -w / 2 + i * gap
        s.poly([(x - 8, 0), (x - 8, -74), (x, -84), (x + 8, -74), (x + 8, 0)], colour)
    return s


def tent(name, pal, variant=0, width=220):
    s = _s(name, pal, variant)
    r = s.rng
    w = width * r.uniform(0.9, 1.1)
    h = w * 0.62
    cloth = [pal["accent"], pal["cloth"], pal["accent2"], pal["foliage"]][variant % 4]
    s.poly([(-w / 2, 0), (0, -h), (w / 2, 0)], cloth)
    s.poly([(-w * 0.14, 0), (0, -h * 0.7), (w * 0.14, 0)], pal["ink"])
    s.line([(0, -h), (0, -h - 26)], width=4)
    s.poly([(0, -h - 26), (26, -h - 20), (0, -h - 14)], pal["accent2"])
    s.line([(-w / 2, 0), (-w / 2 - 30, 4)], width=2.5)
    s.line([(w / 2, 0), (w / 2 + 30, 4)], width=2.5)
    return s


def jeep(name, pal, variant=0, width=240):
    s = _s(name, pal, variant)
    w = width
    body = [pal["foliage2"], pal["accent2"], pal["cloth"], pal["accent"]][variant % 4]
    s.poly([(-w / 2, -30), (-w / 2, -85), (-w * 0.12, -90), (-w * 0.02, -140), (w * 0.3, -140),
            (w * 0.34, -90), (w / 2, -82), (w / 2, -30)], body)
    s.poly([(w * 0.02, -95), (w * 0.06, -130), (w * 0.26, -130), (w * 0.28, -95)], pal["water"])
    s.rect(-w / 2 - 8, -48, 22, 14, pal["rock"])
    for x in (-w * 0.3, w * 0.3):
        s.ellipse(x, -34, 34, 34, pal["ink"])
        s.ellipse(x, -34, 14, 14, pal["rock"])
    s.ellipse(-w / 2 - 4, -75, 14, 20, pal["ink"])
    return s


def boat(name, pal, variant=0, width=260):
    s = _s(name, pal, variant)
    w = width
    hull = [pal["trunk"], pal["accent"], pal["light"], pal["cloth"]][variant % 4]
    s.poly([(-w / 2, -60), (w / 2, -60), (w * 0.36, 0), (-w * 0.36, 0)], hull)
    s.line([(-w * 0.44, -42), (w * 0.44, -42)], width=3, soft=False)
    if variant % 2:
        s.line([(0, -60), (0, -230)], width=6)
        s.poly([(6, -225), (w * 0.36, -80), (6, -80)], pal["light"])
    else:
        s.rect(-w * 0.18, -110, w * 0.3, 50, pal["light"])
        s.rect(-w * 0.12, -100, w * 0.08, 24, pal["water"])
    return s


def wave(name, pal, variant=0, width=260):
    s = _s(name, pal, variant)
    w = width
    pts = [(-w / 2, 0)]
    for i in range(0, 9):
        t = i / 8
        pts.append((-w / 2 + w * t, -18 - 14 * math.sin(t * math.pi * 2 + variant)))
    pts.append((w / 2, 0))
    s.poly(pts, pal["water"], soft=False)
    for i in range(3):
        x = -w / 3 + i * w / 3
        s.line([(x - 20, -22), (x, -36), (x + 18, -24)], stroke=pal["light"], width=5)
    return s


def _grid_noise(seed, x, spacing, amp):
    """Smooth noise along x: seeded values on a grid, joined by straight lines. The same
    x gives the same value in every tile of a band, so tiles meet without a step."""
    i = math.floor(x / spacing)
    k = x / spacing - i
    a = Rng(f"{seed}/{i}").uniform(-amp, amp)
    b = Rng(f"{seed}/{i + 1}").uniform(-amp, amp)
    return a + (b - a) * k


def _band(s, x0, x1, top, fill, lines=("top",), step=25):
    """A horizontal band from the base line (y = 0) up to top(x), between x0 and x1 of the
    whole band, drawn relative to the middle of [x0, x1]. Only the long edges get an outline
    (no edge at the tile's ends), so tiles placed side by side read as one band."""
    cx = (x0 + x1) / 2
    # Sampled on one grid for the whole band, so neighbouring tiles trace the same edge.
    xs = [x0] + [k * step for k in range(math.floor(x0 / step) + 1, math.ceil(x1 / step))] + [x1]
    edge = [(x - cx, top(x)) for x in xs]
    s.poly([(x0 - cx, 0)] + edge + [(x1 - cx, 0)], fill, stroke="none", wobble=False)
    if "top" in lines:
        s.line(edge, soft=False)
    if "bottom" in lines:
        s.line([(x0 - cx, 0), (x1 - cx, 0)], soft=False)


def river(name, pal, variant=0, width=1600, depth=160, span=None):
    """Water with a wavy far bank and a straight near bank; `span` ([x0, x1] of the whole
    width) draws one tile of it."""
    s = _s(name, pal, variant)
    x0, x1 = span or (-width / 2, width / 2)
    seed = f"river/{variant}"
    _band(s, x0, x1, lambda x: -depth + _grid_noise(seed, x, width / 10, 14), pal["water"],
          lines=("top", "bottom"))
    r = Rng(f"{seed}/ripples")
    cx = (x0 + x1) / 2
    for i in range(max(1, int(width / 230))):
        x = -width / 2 + width * (i + 0.5) / max(1, int(width / 230)) + r.jitter(40)
        y = -depth * r.uniform(0.3, 0.7)
        if x0 + 45 <= x <= x1 - 45:
            s.line([(x - 40 - cx, y), (x - cx, y - 8), (x + 40 - cx, y)], stroke=pal["light"], width=5)
    return s


def ground(name, pal, variant=0, width=4000, height=600, colour="ground", span=None):
    """A band of ground whose top edge rolls gently, drawn behind everything; `span` draws
    one tile of it."""
    s = _s(name, pal, variant)
    x0, x1 = span or (-width / 2, width / 2)
    seed = f"ground/{variant}"
    _band(s, x0, x1, lambda x: -height + 40 * math.sin((x / width + 0.5) * math.pi * 3 + variant)
          + _grid_noise(seed, x, width / 16, 12), pal[colour])
    return s


def hill(name, pal, variant=0, width=700, height=400):
    """One rounded hill on its base line (a backdrop places several, overlapping)."""
    s = _s(name, pal, variant)
    w, h = width, height
    # A smooth top over a straight foot that reaches under the ground in front of it, so
    # no corner of the curve peeks out where the ground dips.
    top = sample_open([(-w * 0.7, 0), (-w * 0.35, -h * 0.7), (0, -h), (w * 0.35, -h * 0.72), (w * 0.7, 0)],
                      per_segment=16)
    s.poly(top + [(w * 0.7, 80), (-w * 0.7, 80)], pal["foliage"] if variant % 2 else pal["ground2"],
           wobble=False)
    return s


def hills(name, pal, variant=0, width=4000, height=700):
    s = _s(name, pal, variant, opaque=False)
    r = s.rng
    x = -width / 2
    k = 0
    while x < width / 2:
        w = r.uniform(500, 900)
        h = r.uniform(0.5, 1.0) * height
        cx = x + w / 2
        s.poly([(cx - w * 0.7, 0), (cx - w * 0.35, -h * 0.7), (cx, -h), (cx + w * 0.35, -h * 0.72),
                (cx + w * 0.7, 0)], pal["foliage"] if k % 2 else pal["ground2"], soft=True,
               wobble=False)
        x += w * 0.8
        k += 1
    s.rect(-width / 2, -20, width, 20, pal["ground2"], stroke="none", wobble=False)
    return s


def sky(name, pal, variant=0, width=400, height=300):
    """The one gentle gradient the style allows is left to the camera colour; the sky sprite
    is a flat field with a few clouds, scaled up to cover the level."""
    s = _s(name, pal, variant, opaque=True, outline=True)
    s.rect(-width / 2, -height, width, height, pal["sky"], stroke="none", wobble=False)
    return s


def cloud(name, pal, variant=0, width=220):
    s = _s(name, pal, variant)
    r = s.rng
    w = width * r.uniform(0.8, 1.2)
    for i in range(4):
        x = -w / 2 + w * (i + 0.5) / 4
        rr = w / 4 * r.uniform(0.7, 1.0) * (1.2 if i in (1, 2) else 0.9)
        s.blob(x, -rr, rr, rr * 0.85, pal["light"], n=9)
    s.rect(-w / 2, -w * 0.12, w, w * 0.12, pal["light"], stroke="none", wobble=False)
    s.line([(-w / 2 - 4, 0), (w / 2 + 4, 0)], width=4, soft=False)
    return s


def log(name, pal, variant=0, length=200):
    s = _s(name, pal, variant)
    L = length
    s.rect(-L / 2, -44, L, 44, pal["trunk"])
    s.ellipse(L / 2, -22, 16, 22, pal["roof"])
    s.ellipse(L / 2, -22, 7, 10, pal["trunk"])
    s.line([(-L * 0.3, -30), (0, -28), (L * 0.25, -32)], width=2.5)
    return s


def crate(name, pal, variant=0, size=90):
    s = _s(name, pal, variant)
    c = size
    s.rect(-c / 2, -c, c, c, pal["roof"])
    s.line([(-c / 2, -c), (c / 2, 0)], width=3, soft=False)
    s.line([(-c / 2, 0), (c / 2, -c)], width=3, soft=False)
    s.rect(-c / 2, -c, c, 12, pal["trunk"])
    s.rect(-c / 2, -12, c, 12, pal["trunk"])
    return s


def barrel(name, pal, variant=0, height=100):
    s = _s(name, pal, variant)
    h = height
    s.poly([(-30, 0), (-38, -h / 2), (-30, -h), (30, -h), (38, -h / 2), (30, 0)],
           [pal["trunk"], pal["accent"], pal["cloth"]][variant % 3], soft=False)
    for y in (-h * 0.2, -h * 0.8):
        s.line([(-34, y), (34, y)], width=5, soft=False)
    return s


def sign(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-6, -120, 12, 120, pal["trunk"])
    s.poly([(-60, -150), (50, -150), (70, -128), (50, -106), (-60, -106)], pal["light"])
    s.line([(-44, -134), (30, -134)], width=3, soft=False)
    s.line([(-44, -120), (10, -120)], width=3, soft=False)
    return s


def flower(name, pal, variant=0, height=70):
    s = _s(name, pal, variant)
    h = height
    s.line([(0, 0), (4, -h * 0.5), (0, -h)], stroke=pal["foliage2"], width=5)
    s.poly([(2, -h * 0.35), (24, -h * 0.55), (6, -h * 0.5)], pal["foliage"], soft=True)
    petal = [pal["accent"], pal["accent2"], pal["light"], pal["cloth"]][variant % 4]
    for k in range(5):
        a = k * 2 * math.pi / 5
        s.blob(math.cos(a) * 12, -h + math.sin(a) * 12, 10, 10, petal, n=7)
    s.dot(0, -h, 7, pal["accent2"] if petal != pal["accent2"] else pal["accent"])
    return s


def grass(name, pal, variant=0, width=90):
    s = _s(name, pal, variant)
    r = s.rng
    pts = [(-width / 2, 0)]
    n = 5 + variant % 3
    for i in range(n):
        x0 = -width / 2 + width * i / n
        pts.append((x0 + width / n * 0.5 + r.jitter(6), -r.uniform(30, 55)))
        pts.append((x0 + width / n, -6))
    pts[-1] = (width / 2, 0)
    s.poly(pts, pal["foliage"], wobble=False)
    return s


def drum(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-50, -90, 100, 80, [pal["accent"], pal["cloth"]][variant % 2])
    s.ellipse(0, -90, 50, 12, pal["light"])
    for x in (-40, -10, 20):
        s.line([(x, -80), (x + 20, -18)], width=3, soft=False)
    s.rect(-40, -10, 8, 10, pal["rock"])
    s.rect(32, -10, 8, 10, pal["rock"])
    return s


def guitar(name, pal, variant=0):
    s = _s(name, pal, variant)
    body = [pal["accent"], pal["roof"], pal["accent2"]][variant % 3]
    s.blob(0, -40, 40, 40, body, n=10)
    s.blob(0, -95, 30, 28, body, n=10)
    s.dot(0, -70, 11)
    s.rect(-7, -230, 14, 130, pal["trunk"])
    s.rect(-12, -262, 24, 34, pal["trunk"])
    return s


def machine(name, pal, variant=0, width=200):
    s = _s(name, pal, variant)
    w = width
    s.rect(-w / 2, -w * 0.8, w, w * 0.8, pal["roof"])
    s.rect(-w * 0.35, -w * 0.65, w * 0.3, w * 0.25, pal["water"])
    for i in range(3):
        s.dot(w * 0.15 + i * w * 0.1, -w * 0.55, 8, [pal["accent"], pal["accent2"], pal["foliage"]][i])
    cx, cy, R = -w * 0.2, -w * 0.2, w * 0.14
    pts = []
    for k in range(16):
        a = k * math.pi / 8
        rr = R if k % 2 else R * 1.3
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    s.poly(pts, pal["rock"], wobble=False)
    s.dot(cx, cy, R * 0.35)
    s.rect(w * 0.2, -w * 1.05, w * 0.12, w * 0.25, pal["rock"])
    return s


def lamp(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-6, -240, 12, 240, pal["ink"])
    s.rect(-20, -12, 40, 12, pal["ink"])
    s.poly([(-24, -240), (24, -240), (14, -270), (-14, -270)], pal["accent2"])
    return s


def pinwheel(name, pal, variant=0):
    """The wheel alone, centred on its hub (it turns about it); the stick is a separate prop."""
    s = _s(name, pal, variant)
    cols = [pal["accent"], pal["accent2"], pal["cloth"], pal["foliage"]]
    for k in range(4):
        a = k * math.pi / 2
        p1 = (math.cos(a) * 40, math.sin(a) * 40)
        p2 = (math.cos(a + 0.9) * 30, math.sin(a + 0.9) * 30)
        s.poly([(0, 0), p1, p2], cols[k], soft=False)
    s.dot(0, 0, 5)
    return s


def stick(name, pal, variant=0, height=140):
    s = _s(name, pal, variant)
    s.rect(-4, -height, 8, height, pal["trunk"])
    return s


def car(name, pal, variant=0, width=230):
    s = _s(name, pal, variant)
    w = width
    body = [pal["accent"], pal["cloth"], pal["accent2"], pal["light"]][variant % 4]
    s.poly([(-w / 2, -28), (-w / 2, -70), (-w * 0.3, -76), (-w * 0.18, -120), (w * 0.2, -120),
            (w * 0.32, -76), (w / 2, -68), (w / 2, -28)], body, soft=False)
    s.poly([(-w * 0.14, -80), (-w * 0.08, -112), (0, -112), (0, -80)], pal["water"])
    s.poly([(w * 0.04, -80), (w * 0.04, -112), (w * 0.16, -112), (w * 0.24, -80)], pal["water"])
    for x in (-w * 0.28, w * 0.28):
        s.ellipse(x, -28, 26, 26, pal["ink"])
        s.ellipse(x, -28, 10, 10, pal["rock"])
    s.rect(w / 2 - 14, -64, 12, 10, pal["accent2"])
    return s


def bus(name, pal, variant=0, width=420):
    s = _s(name, pal, variant)
    w = width
    body = [pal["accent2"], pal["accent"], pal["cloth"]][variant % 3]
    s.rect(-w / 2, -190, w, 160, body)
    for i in range(5):
        s.rect(-w / 2 + 20 + i * (w - 40) / 5, -170, (w - 40) / 5 - 12, 60, pal["water"])
    s.rect(w / 2 - 50, -100, 36, 70, pal["water"])
    for x in (-w * 0.3, w * 0.28):
        s.ellipse(x, -30, 30, 30, pal["ink"])
        s.ellipse(x, -30, 12, 12, pal["rock"])
    return s


def tractor(name, pal, variant=0):
    s = _s(name, pal, variant)
    body = [pal["accent"], pal["foliage2"], pal["cloth"]][variant % 3]
    s.rect(-40, -130, 150, 60, body)
    s.rect(-60, -200, 80, 100, body)
    s.rect(-48, -188, 56, 50, pal["water"])
    s.rect(70, -160, 12, 40, pal["ink"])
    s.ellipse(-40, -62, 60, 60, pal["ink"])
    s.ellipse(-40, -62, 24, 24, pal["accent2"])
    s.ellipse(90, -34, 34, 34, pal["ink"])
    s.ellipse(90, -34, 13, 13, pal["accent2"])
    return s


def sled(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-70, -44, 140, 16, [pal["accent"], pal["trunk"]][variant % 2])
    s.line([(-80, -3), (60, -3), (86, -23)], width=6, soft=True)
    for x in (-45, 35):
        s.line([(x, -28), (x, -5)], width=5, soft=False)
    return s


def snowman(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.ellipse(0, -55, 58, 55, pal["light"])
    s.ellipse(0, -145, 42, 40, pal["light"])
    s.ellipse(0, -215, 30, 29, pal["light"])
    s.dot(-10, -222, 4)
    s.dot(10, -222, 4)
    s.poly([(0, -214), (30, -208), (0, -204)], pal["accent2"], wobble=False)
    for y in (-160, -135):
        s.dot(0, y, 5)
    s.rect(-26, -262, 52, 20, pal["ink"])
    s.rect(-36, -246, 72, 8, pal["ink"])
    s.line([(-40, -150), (-90, -185)], stroke=pal["trunk"], width=6)
    s.line([(40, -150), (90, -180)], stroke=pal["trunk"], width=6)
    return s


def umbrella(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-4, -230, 8, 230, pal["light"])
    cols = [pal["accent"], pal["light"], pal["cloth"], pal["accent2"]]
    pts = [(-130 + 52 * i, -200 + 14 * abs(i - 2.5) ** 1.5) for i in range(6)]
    for i in range(5):
        s.poly([(0, -270), pts[i], pts[i + 1]], cols[(i + variant) % 4], soft=False, wobble=False)
    return s


def lighthouse(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.poly([(-60, 0), (-36, -380), (36, -380), (60, 0)], pal["light"], soft=False)
    for k in range(3):
        y0 = -60 - k * 120
        f0, f1 = (y0 + 380) / 380, (y0 - 50 + 380) / 380
        s.poly([(-36 - 24 * f0, y0), (-36 - 24 * f1, y0 - 50), (36 + 24 * f1, y0 - 50), (36 + 24 * f0, y0)],
               pal["accent"], soft=False, wobble=False)
    s.rect(-30, -440, 60, 60, pal["accent2"])
    s.poly([(-42, -440), (0, -480), (42, -440)], pal["accent"])
    s.rect(-50, -384, 100, 10, pal["ink"])
    return s


def keyboard(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.rect(-110, -110, 220, 36, pal["ink"])
    s.rect(-100, -98, 200, 22, pal["light"])
    for i in range(1, 10):
        x = -100 + i * 20
        s.line([(x, -98), (x, -76)], width=2, soft=False)
    for x in (-90, -70, -30, -10, 10, 50, 70):
        s.rect(x + 3, -98, 10, 13, pal["ink"], wobble=False)
    for x in (-80, 80):
        s.line([(x, -74), (x * 1.15, 0)], width=6, soft=False)
    return s


def microphone(name, pal, variant=0):
    s = _s(name, pal, variant)
    s.line([(0, 0), (0, -200)], width=6, soft=False)
    s.line([(-40, 0), (40, 0)], width=6, soft=False)
    s.ellipse(0, -214, 14, 18, pal["rock"])
    return s


def conveyor(name, pal, variant=0, length=400):
    s = _s(name, pal, variant)
    L = length
    for x in (-L * 0.4, L * 0.4):
        s.rect(x - 8, -60, 16, 60, pal["rock"])
    s.rect(-L / 2, -90, L, 34, pal["ink"])
    for i in range(7):
        s.ellipse(-L / 2 + 20 + i * (L - 40) / 6, -73, 12, 12, pal["rock"])
    return s


# Name of each prop kind and its generator, for level descriptions and the catalogue sheet.
KINDS = {
    "palm": palm, "broadleaf": broadleaf, "conifer": conifer, "bush": bush, "fern": fern,
    "rock": rock, "house": house, "hut": hut, "fence": fence, "tent": tent, "jeep": jeep,
    "boat": boat, "wave": wave, "river": river, "ground": ground, "hills": hills, "hill": hill, "sky": sky,
    "cloud": cloud, "log": log, "crate": crate, "barrel": barrel, "sign": sign,
    "flower": flower, "grass": grass, "drum": drum, "guitar": guitar, "machine": machine,
    "lamp": lamp, "pinwheel": pinwheel, "stick": stick, "car": car, "bus": bus,
    "tractor": tractor, "sled": sled, "snowman": snowman, "umbrella": umbrella,
    "lighthouse": lighthouse, "keyboard": keyboard, "microphone": microphone,
    "conveyor": conveyor,
}
