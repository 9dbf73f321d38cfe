"""The character parts pool, shared by every level's inhabitants and by the character
animation: heads, bodies, arm pairs curved up and curved down, leg pairs. Each part is drawn
about its joint at (0, 0), which the sidecar gives as the pivot:
  head  - neck at the bottom centre;   body - hip at the bottom centre, neck 34 units up;
  arms  - the shoulder line's centre;  legs - the hip at the top centre, feet 32 units down.
A standing figure is about 95 units (0.95 world units) tall: a twelfth of the default view.

`figure()` composes one inhabitant from a seed (or explicit part numbers) into one sprite, for
levels that place people before the character animation exists."""

from .palettes import HAIR, SKIN
from .svg import Rng, Sprite

INK = "#2b2521"
SHIRTS = ["#e5553f", "#3e6db5", "#f2c14e", "#5fa85a", "#d98b4a", "#8a6bbf", "#fbf4e2",
          "#35a0a0", "#e2467a", "#7f8c8d", "#b5532f", "#2f8fcf"]
TROUSERS = ["#3d4a5c", "#6b4f3a", "#c9a15a", "#2e3b2f", "#7a7f87", "#4f7ac2"]
NECK_Y = -34
HIP_TO_FEET = 32

HEADS = 12
BODIES = 12
ARMS = 6
LEGS = 6


def draw_head(s, ox, oy, n):
    """Head n: skin, hair style and headwear vary with n."""
    skin = SKIN[n % len(SKIN)]
    hair = HAIR[(n * 5 + 1) % len(HAIR)]
    cx, cy, r = ox, oy - 15, 13
    s.ellipse(cx, cy, r, r * 1.05, skin, width=3)
    style = n % 4
    if style == 0:  # short hair
        s.poly([(cx - r, cy - 2), (cx - r * 0.8, cy - r), (cx + r * 0.9, cy - r * 0.9), (cx + r, cy - 1),
                (cx + r * 0.5, cy - r * 0.55), (cx - r * 0.4, cy - r * 0.6)], hair, soft=True, width=3)
    elif style == 1:  # long hair falling behind the ears
        s.poly([(cx - r * 1.1, cy + r * 0.9), (cx - r * 1.1, cy - r * 0.6), (cx, cy - r * 1.15),
                (cx + r * 1.1, cy - r * 0.6), (cx + r * 1.1, cy + r * 0.9), (cx + r * 0.7, cy - r * 0.4),
                (cx - r * 0.7, cy - r * 0.4)], hair, soft=True, width=3)
    elif style == 2:  # explorer's hat
        s.poly([(cx - r * 1.6, cy - r * 0.55), (cx + r * 1.6, cy - r * 0.55), (cx + r * 0.9, cy - r * 0.8),
                (cx + r * 0.7, cy - r * 1.5), (cx - r * 0.7, cy - r * 1.5), (cx - r * 0.9, cy - r * 0.8)],
               ["#c9a15a", "#8a9a5b", "#e9d2a6"][n % 3], width=3)
    else:  # cap
        s.poly([(cx - r, cy - r * 0.4), (cx - r * 0.8, cy - r * 1.1), (cx + r * 0.8, cy - r * 1.1),
                (cx + r, cy - r * 0.4), (cx + r * 1.7, cy - r * 0.35)], SHIRTS[(n * 7) % 12], width=3)
    s.dot(cx - 4.5, cy + 1, 1.9)
    s.dot(cx + 4.5, cy + 1, 1.9)
    mood = n % 3
    if mood == 0:
        s.line([(cx - 4, cy + 6), (cx, cy + 8), (cx + 4, cy + 6)], width=2)
    elif mood == 1:
        s.dot(cx, cy + 7, 2.2)
    else:
        s.line([(cx - 3, cy + 7), (cx + 3, cy + 7)], width=2, soft=False)
    if n >= 6:  # cheeks on half of them
        s.dot(cx - 8, cy + 4, 2.2, "#f0a0a0")
        s.dot(cx + 8, cy + 4, 2.2, "#f0a0a0")


def draw_body(s, ox, oy, n):
    shirt = SHIRTS[n % len(SHIRTS)]
    w = 13 + (n % 3) * 2
    s.poly([(ox - w, oy), (ox - w * 0.9, oy + NECK_Y + 4), (ox - 4, oy + NECK_Y), (ox + 4, oy + NECK_Y),
            (ox + w * 0.9, oy + NECK_Y + 4), (ox + w, oy)], shirt, soft=False, width=3)
    if n % 4 == 1:  # stripes
        for y in (-10, -20):
            s.line([(ox - w + 2, oy + y), (ox + w - 2, oy + y)], stroke="#fbf4e2", width=3, soft=False)
    elif n % 4 == 2:  # belt
        s.rect(ox - w, oy - 6, 2 * w, 5, INK, wobble=False, width=0)
    elif n % 4 == 3:  # pocket
        s.rect(ox + 2, oy - 24, 7, 7, shirt, width=2)


def draw_arms(s, ox, oy, n, up):
    """A pair of arms from shoulder to hand; up raises both hands above the head."""
    sleeve = SHIRTS[(n * 5 + 3) % len(SHIRTS)]
    skin = SKIN[n % len(SKIN)]
    for side in (-1, 1):
        sx = ox + side * 13
        if up:
            pts = [(sx, oy), (sx + side * 9, oy - 12), (sx + side * 10, oy - 26)]
        else:
            pts = [(sx, oy), (sx + side * 6, oy + 13), (sx + side * 5, oy + 27)]
        s.line(pts, stroke=INK, width=9)
        s.line(pts, stroke=sleeve, width=5)
        hx, hy = pts[-1]
        s.ellipse(hx, hy, 4, 4, skin, width=2.5)


def draw_legs(s, ox, oy, n):
    trousers = TROUSERS[n % len(TROUSERS)]
    shoe = ["#2b2521", "#8a5a3c", "#e5553f"][n % 3]
    spread = 3 + n % 3
    for side in (-1, 1):
        pts = [(ox + side * 6, oy), (ox + side * (6 + spread), oy + HIP_TO_FEET - 3)]
        s.line(pts, stroke=INK, width=12, soft=False)
        s.line(pts, stroke=trousers, width=7.5, soft=False)
        fx = ox + side * (6 + spread)
        s.ellipse(fx + side * 3, oy + HIP_TO_FEET - 2, 6, 3, shoe, width=2)


def part_sprites():
    """The pool as separate sprites, named Head01.., Body01.., ArmsUp01.., ArmsDown01..,
    Legs01..; each pivots about its joint."""
    out = []
    for i in range(HEADS):
        s = Sprite(f"Head{i + 1:02}", INK, seed=f"head{i}", stroke=3, pivot="origin")
        draw_head(s, 0, 0, i)
        out.append(s)
    for i in range(BODIES):
        s = Sprite(f"Body{i + 1:02}", INK, seed=f"body{i}", stroke=3, pivot="origin")
        draw_body(s, 0, 0, i)
        out.append(s)
    for up in (True, False):
        for i in range(ARMS):
            s = Sprite(f"Arms{'Up' if up else 'Down'}{i + 1:02}", INK, seed=f"arms{up}{i}", stroke=3,
                       pivot="origin")
            draw_arms(s, 0, 0, i, up)
            out.append(s)
    for i in range(LEGS):
        s = Sprite(f"Legs{i + 1:02}", INK, seed=f"legs{i}", stroke=3, pivot="origin")
        draw_legs(s, 0, 0, i)
        out.append(s)
    return out


def figure(name, seed, head=None, body=None, arms=None, legs=None, arms_up=None):
    """One standing inhabitant composed from the pool; base line under the feet."""
    r = Rng(seed)
    head = r.randint(0, HEADS - 1) if head is None else head
    body = r.randint(0, BODIES - 1) if body is None else body
    arms = r.randint(0, ARMS - 1) if arms is None else arms
    legs = r.randint(0, LEGS - 1) if legs is None else legs
    arms_up = r.chance(0.3) if arms_up is None else arms_up
    s = Sprite(name, INK, seed=f"figure/{seed}", stroke=3)
    hip = -HIP_TO_FEET
    draw_legs(s, 0, hip, legs)
    if not arms_up:
        draw_body(s, 0, hip, body)
        draw_arms(s, 0, hip + NECK_Y + 3, arms, False)
    else:
        draw_arms(s, 0, hip + NECK_Y + 3, arms, True)
        draw_body(s, 0, hip, body)
    draw_head(s, 0, hip + NECK_Y, head)
    return s
