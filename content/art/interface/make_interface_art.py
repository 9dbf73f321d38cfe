#!/usr/bin/env python3
"""Writes the interface art: content/art/interface/interface.svg and its sidecar.

Panel frames, the found circle with its check mark and name plate, round and wide buttons,
and the icons the menus and the in-game interface use. One SVG user unit is one canvas unit
of the interface (the canvases span 2048 to 4096 units along the screen's longer side), and
the sidecar's 300 units per world unit make the rasteriser give every unit two texels at
3840x2160 and about one on a phone, so the art stays sharp from a phone in portrait to 4K.
Every sprite keeps a faint square (or oblong) box so that icons of one size line up.

Standard library only. Deterministic: running it again writes the same bytes.
Usage: python3 make_interface_art.py [--check]"""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
UNITS_PER_WORLD_UNIT = 300

INK = "#3b2614"        # outlines and glyphs
CREAM = "#fbf1d6"      # panel and button faces
CREAM_DEEP = "#f0dcaa"  # the lower half of a face
RIM = "#b0743a"        # the warm rim round a face
LEAF = "#3f9b4b"       # the found colour
LEAF_DARK = "#23662e"
GOLD = "#f2c230"
WHITE = "#ffffff"


def f(v):
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def box(w, h):
    # A transparent box: gives the sprite its full size in the sheet (the ink
    # rectangle), so centred glyphs stay centred.
    return (f'<rect x="{f(-w / 2)}" y="{f(-h / 2)}" width="{f(w)}" height="{f(h)}" '
            f'fill="#000000" fill-opacity="0"/>')


def rounded(w, h, r, fill, stroke=None, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke else ""
    return (f'<rect x="{f(-w / 2)}" y="{f(-h / 2)}" width="{f(w)}" height="{f(h)}" '
            f'rx="{f(r)}"  fill="{fill}"{s}{extra}/>')


def poly(points, fill, stroke=None, sw=0, join="round"):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points) + " Z"
    s = (f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="{join}"'
         if stroke else "")
    return f'<path d="{d}" fill="{fill}"{s}/>'


def panel(w, h):
    r = min(w, h) * 0.12
    return (box(w, h) +
            rounded(w - 12, h - 12, r, RIM, INK, 8) +
            rounded(w - 44, h - 44, r * 0.75, CREAM) +
            f'<rect x="{f(-(w - 44) / 2)}" y="0" width="{f(w - 44)}" height="{f((h - 44) / 2)}" '
            f'rx="{f(r * 0.75)}" fill="{CREAM_DEEP}" fill-opacity="0.55"/>' +
            rounded(w - 64, h - 64, r * 0.6, "none", RIM, 3, ' stroke-opacity="0.45"'))


def found_circle():
    # The round frame: a thick ring, open inside so the living copy shows through.
    size = 384
    return (box(size, size) +
            f'<circle cx="0" cy="0" r="178" fill="none" stroke="{INK}" stroke-width="16"/>'
            f'<circle cx="0" cy="0" r="170" fill="none" stroke="{GOLD}" stroke-width="14"/>'
            f'<circle cx="0" cy="0" r="160" fill="{WHITE}" fill-opacity="0.35" '
            f'stroke="{WHITE}" stroke-width="6"/>')


def check_points(w, h):
    # A tick in a w x h box (its heavy stroke drawn as one filled outline).
    return [(-0.5 * w, -0.02 * h), (-0.3 * w, -0.24 * h), (-0.12 * w, 0.02 * h),
            (0.32 * w, -0.5 * h), (0.5 * w, -0.3 * h), (-0.1 * w, 0.5 * h)]


def check_mark():
    w, h = 168, 128
    return (box(w + 24, h + 24) +
            poly(check_points(w, h), LEAF, INK, 14) +
            poly([(x * 0.8, y * 0.8 - 4) for x, y in check_points(w, h)], LEAF, None))


def name_plate():
    w, h = 440, 110
    return (box(w, h) + rounded(w - 10, h - 10, 50, RIM, INK, 7) +
            rounded(w - 34, h - 34, 38, CREAM))


def button_round(fill=CREAM):
    d = 168
    return (box(d, d) +
            f'<circle cx="0" cy="5" r="{f(d / 2 - 6)}" fill="{INK}" fill-opacity="0.35"/>'
            f'<circle cx="0" cy="0" r="{f(d / 2 - 8)}" fill="{RIM}" stroke="{INK}" '
            'stroke-width="7"/>'
            f'<circle cx="0" cy="-4" r="{f(d / 2 - 22)}" fill="{fill}"/>')


def button_wide():
    w, h = 500, 150
    return (box(w, h) +
            rounded(w - 12, h - 10, 60, INK, extra=' fill-opacity="0.35" transform="translate(0 5)"') +
            rounded(w - 14, h - 14, 60, RIM, INK, 7) +
            rounded(w - 40, h - 44, 46, CREAM, extra=' transform="translate(0 -4)"'))


# ---------------------------------------------------------------- icons (128 x 128)

ICON = 128


def gear():
    teeth = []
    n = 8
    for i in range(n * 2):
        a = math.pi * 2 * i / (n * 2)
        r = 56 if i % 2 == 0 else 42
        for da in (-0.17, 0.17):
            teeth.append((r * math.cos(a + da), r * math.sin(a + da)))
    return (box(ICON, ICON) + poly(teeth, INK) +
            f'<circle cx="0" cy="0" r="18" fill="{CREAM}"/>')


def arrow(direction):
    # A bold arrow pointing left (-1) or right (1).
    pts = [(-52, 0), (-6, -44), (-6, -18), (50, -18), (50, 18), (-6, 18), (-6, 44)]
    return box(ICON, ICON) + poly([(-direction * x, y) for x, y in pts], INK)


def close():
    bars = "".join(f'<rect x="-56" y="-13" width="112" height="26" rx="8" fill="{INK}" '
                   f'transform="rotate({a})"/>' for a in (45, -45))
    return box(ICON, ICON) + bars


def levels():
    out = box(ICON, ICON)
    for row in range(2):
        for col in range(2):
            x, y = -26 + col * 52, -26 + row * 52
            out += (f'<rect x="{f(x - 21)}" y="{f(y - 21)}" width="42" height="42" rx="9" '
                    f'fill="{INK}"/>')
    return out


def hide_interface():
    # An eye with a slash through it.
    eye = (f'<path d="M-60 0 Q0 -62 60 0 Q0 62 -60 0 Z" fill="{INK}"/>'
           f'<circle cx="0" cy="0" r="20" fill="{CREAM}"/>'
           f'<circle cx="0" cy="0" r="9" fill="{INK}"/>')
    slash = (f'<rect x="-64" y="-7" width="128" height="14" rx="6" fill="{INK}" '
             f'stroke="{CREAM}" stroke-width="10" paint-order="stroke" '
             'transform="rotate(40)"/>')
    return box(ICON, ICON) + eye + slash


def found():
    return (box(ICON, ICON) + f'<circle cx="0" cy="0" r="58" fill="{LEAF}" stroke="{INK}" '
            'stroke-width="6"/>' + poly(check_points(72, 56), WHITE))


def lock():
    shackle = (f'<path d="M-30 -8 L-30 -30 A30 30 0 0 1 30 -30 L30 -8 L18 -8 L18 -30 '
               f'A18 18 0 0 0 -18 -30 L-18 -8 Z" fill="{INK}"/>')
    body = f'<rect x="-44" y="-10" width="88" height="68" rx="12" fill="{INK}"/>'
    hole = (f'<circle cx="0" cy="18" r="10" fill="{CREAM}"/>'
            + poly([(-5, 20), (5, 20), (7, 42), (-7, 42)], CREAM))
    return box(ICON, ICON) + shackle + body + hole


def sound():
    speaker = poly([(-52, -18), (-26, -18), (4, -46), (4, 46), (-26, 18), (-52, 18)], INK)
    waves = ""
    for r, w in ((24, 9), (44, 9)):
        waves += (f'<path d="M{f(12 + r * 0.5)} {f(-r * 0.87)} A{r} {r} 0 0 1 {f(12 + r * 0.5)} '
                  f'{f(r * 0.87)}" fill="none" stroke="{INK}" stroke-width="{w}" '
                  'stroke-linecap="round"/>')
    return box(ICON, ICON) + speaker + waves


SPRITES = [
    # id, width, height, drawing
    ("PanelWide", 900, 260, lambda: panel(900, 260)),
    ("PanelTall", 300, 800, lambda: panel(300, 800)),
    ("PanelSquare", 500, 500, lambda: panel(500, 500)),
    ("Popup", 1200, 800, lambda: panel(1200, 800)),
    ("FoundCircle", 384, 384, found_circle),
    ("FoundCheck", 192, 152, check_mark),
    ("NamePlate", 440, 110, name_plate),
    ("ButtonRound", 168, 168, button_round),
    ("ButtonRoundFound", 168, 168, lambda: button_round("#d9f0c9")),
    ("ButtonWide", 500, 150, button_wide),
    ("IconOptions", ICON, ICON, gear),
    ("IconBack", ICON, ICON, lambda: arrow(-1)),
    ("IconNext", ICON, ICON, lambda: arrow(1)),
    ("IconClose", ICON, ICON, close),
    ("IconLevels", ICON, ICON, levels),
    ("IconHideInterface", ICON, ICON, hide_interface),
    ("IconFound", ICON, ICON, found),
    ("IconLock", ICON, ICON, lock),
    ("IconSound", ICON, ICON, sound),
]


def build():
    """The SVG text and the sidecar text, sprites in rows so the sheet reads as a picture."""
    groups, x, y, row_h, gap, row_width = [], 0, 0, 0, 40, 2400
    total_w = 0
    for name, w, h, draw in SPRITES:
        if x > 0 and x + w > row_width:
            x, y, row_h = 0, y + row_h + gap, 0
        cx, cy = x + w / 2, y + h / 2
        groups.append(f'<g id="{name}" transform="translate({f(cx)} {f(cy)})">{draw()}</g>')
        x += w + gap
        row_h = max(row_h, h)
        total_w = max(total_w, x)
    height = y + row_h
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {f(total_w)} {f(height)}" '
           f'width="{f(total_w)}" height="{f(height)}">\n' + "\n".join(groups) + "\n</svg>\n")
    sidecar = {"unitsPerWorldUnit": UNITS_PER_WORLD_UNIT,
               "sprites": {name: {"pivot": [0.5, 0.5]} for name, *_ in SPRITES}}
    return svg, json.dumps(sidecar, indent=1, sort_keys=True) + "\n"


def main(argv):
    svg, sidecar = build()
    files = {os.path.join(HERE, "interface.svg"): svg,
             os.path.join(HERE, "interface.art.json"): sidecar}
    if "--check" in argv:
        stale = [p for p, text in files.items()
                 if not os.path.exists(p) or open(p, encoding="utf-8").read() != text]
        for p in stale:
            print(f"stale: {p} (run {os.path.basename(__file__)})")
        return 1 if stale else 0
    for p, text in files.items():
        if os.path.exists(p) and open(p, encoding="utf-8").read() == text:
            continue
        with open(p, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
