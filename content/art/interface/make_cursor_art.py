#!/usr/bin/env python3
"""Writes the mouse cursors, which the pad pointer draws too (larger, through the interface):
content/art/interface/cursors.svg and its sidecar. Each cursor is a hand drawn on a 32 x 32 unit cell (the cell is the sprite's
box, kept by a frame that draws nothing), so a cursor rendered at 32 pixels puts its click
point at the same pixel the scene data names. White fills with a dark outline read on light
and dark art alike; the outline is the union of the shapes (every shape is stroked first,
then every shape filled), so overlapping parts never show seams.

    python3 content/art/interface/make_cursor_art.py          # write
    python3 content/art/interface/make_cursor_art.py --check  # fail when the files differ
"""

import json
import os
import sys

sys.dont_write_bytecode = True
from generated import write_or_check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = os.path.join(HERE, "cursors.svg")
SIDECAR = os.path.join(HERE, "cursors.art.json")
CELL = 32
INK = "#2b2233"
SKIN = "#ffffff"
ACCENT = "#f2b632"


def rect(x, y, w, h, r):
    return ("rect", x, y, w, h, r)


def circle(cx, cy, r):
    return ("circle", cx, cy, r)


def shape_svg(s, fill, stroke=None, width=0):
    paint = f'fill="{fill}"'
    if stroke:
        paint += f' stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"'
    if s[0] == "rect":
        _, x, y, w, h, r = s
        return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" {paint}/>'
    _, cx, cy, r = s
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {paint}/>'


def pointing(press):
    """Index finger up; a press shortens the finger and sinks the hand a little."""
    dy = 2 if press else 0
    top = 4 + dy if press else 1.5
    return [
        rect(10, top, 5.5, 17 - top + dy, 2.75),       # index finger
        rect(15, 10 + dy, 4.5, 9, 2.25),              # middle, folded
        rect(19, 11 + dy, 4.5, 8.5, 2.25),            # ring, folded
        rect(23, 12.5 + dy, 4, 7.5, 2),               # little, folded
        rect(4.5, 14 + dy, 9, 5, 2.5),                # thumb
        rect(8.5, 14 + dy, 19, 15 - dy, 5),           # palm
    ]


def fist():
    return [
        rect(8.5, 8, 5, 9, 2.5),
        rect(13, 7.5, 5, 9, 2.5),
        rect(17.5, 8, 5, 9, 2.5),
        rect(22, 9, 4.5, 8, 2.25),
        rect(5, 14, 8, 5, 2.5),
        rect(8, 12, 19, 16, 5),
    ]


def open_hand():
    return [
        rect(9, 4, 4.5, 14, 2.25),
        rect(13.5, 2, 4.5, 15, 2.25),
        rect(18, 3, 4.5, 14, 2.25),
        rect(22.5, 6, 4, 12, 2),
        rect(3, 13, 9, 5, 2.5),
        rect(8.5, 13, 18.5, 15.5, 5),
    ]


def press_marks():
    # Three short strokes round the fingertip: the press is felt, not only seen.
    return [rect(6, 2, 2, 4, 1), rect(11.75, 0.2, 2, 2.6, 1), rect(17.5, 2, 2, 4, 1)]


CURSORS = [
    # id, shapes, extra accent shapes, click point (pixels from the top-left of the 32 cell)
    ("hand", pointing(False), [], (12, 2)),
    ("hand_pressed", pointing(True), press_marks(), (12, 5)),
    ("hand_grab", fist(), [], (16, 14)),
    ("hand_open", open_hand(), [], (16, 14)),
    ("hand_console", pointing(False), [circle(12.75, 24, 2.2)], (12, 2)),
]


def cursor_group(i, cid, shapes, accents):
    x0 = i * (CELL + 8)
    out = [f'<g id="{cid}" transform="translate({x0},0)">',
           # The frame keeps the box at the whole cell; it draws nothing.
           f'<rect x="0" y="0" width="{CELL}" height="{CELL}" fill="#000000" fill-opacity="0.001"/>']
    out += [shape_svg(s, INK, INK, 3) for s in shapes]
    out += [shape_svg(s, SKIN) for s in shapes]
    out += [shape_svg(s, ACCENT, INK, 1) for s in accents]
    out.append("</g>")
    return "\n".join(out)


def build():
    width = len(CURSORS) * (CELL + 8)
    body = [cursor_group(i, cid, shapes, acc) for i, (cid, shapes, acc, _) in enumerate(CURSORS)]
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{CELL}" '
           f'viewBox="0 0 {width} {CELL}">\n' + "\n".join(body) + "\n</svg>\n")
    sprites = {}
    for cid, _, _, (hx, hy) in CURSORS:
        # The pivot is the click point (y up from the bottom), so the pointer image sits on it.
        sprites[cid] = {"pivot": [round(hx / CELL, 4), round(1 - hy / CELL, 4)]}
    sidecar = json.dumps({"unitsPerWorldUnit": 100, "sprites": sprites}, indent=1) + "\n"
    return svg, sidecar


def main():
    svg, sidecar = build()
    return write_or_check({SVG: svg, SIDECAR: sidecar})


if __name__ == "__main__":
    sys.exit(main())
