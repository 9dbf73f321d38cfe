#!/usr/bin/env python3
"""Writes the button glyphs of the on-screen control legend: content/art/interface/glyphs.svg
and its sidecar. Every glyph is our own plain drawing of where a control sits, not a picture
of any maker's pad: a face button is one lit circle of four in a diamond, a stick is a cap
with the arrows it takes, a shoulder or trigger is lit on its side of a pad outline. The
handheld's controllers are drawn as one small upright controller; the TV remote as a slim
remote with the lit part. Each glyph is a 64 x 64 unit cell (a frame that draws nothing keeps
the box), so the legend can lay them out in equal squares.

    python3 content/art/interface/make_glyph_art.py          # write
    python3 content/art/interface/make_glyph_art.py --check  # fail when the files differ
"""

import json
import os
import sys

sys.dont_write_bytecode = True
from generated import write_or_check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = os.path.join(HERE, "glyphs.svg")
SIDECAR = os.path.join(HERE, "glyphs.art.json")
CELL = 64
INK = "#2b2233"
BODY = "#f4efe6"
DIM = "#b9b0a6"
LIT = "#f2b632"


def frame():
    return f'<rect x="0" y="0" width="{CELL}" height="{CELL}" fill="#000000" fill-opacity="0.001"/>'


def disc(cx, cy, r, fill, stroke=INK, w=3):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{w}"/>'


def box(x, y, w, h, r, fill, stroke=INK, sw=3):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>')


def tri(points, fill=BODY):
    # Light arrows with a dark edge read on the legend's dark panel and on light art alike.
    d = "M" + " L".join(f"{x} {y}" for x, y in points) + " Z"
    return f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>'


def face(lit):
    """Four buttons in a diamond; `lit` is "south", "east", "west" or "north"."""
    spots = {"north": (32, 13), "west": (13, 32), "east": (51, 32), "south": (32, 51)}
    return [disc(x, y, 9.5, LIT if k == lit else BODY) for k, (x, y) in spots.items()]


def arrows(directions, cx=32, cy=32, reach=27, size=6):
    out = []
    for d in directions:
        if d == "up":
            out.append(tri([(cx, cy - reach), (cx - size, cy - reach + size), (cx + size, cy - reach + size)]))
        if d == "down":
            out.append(tri([(cx, cy + reach), (cx - size, cy + reach - size), (cx + size, cy + reach - size)]))
        if d == "left":
            out.append(tri([(cx - reach, cy), (cx - reach + size, cy - size), (cx - reach + size, cy + size)]))
        if d == "right":
            out.append(tri([(cx + reach, cy), (cx + reach - size, cy - size), (cx + reach - size, cy + size)]))
    return out


def stick(side, directions):
    # The cap, with a notch on its side of the pad so left and right sticks differ.
    out = [disc(32, 32, 17, BODY), disc(32, 32, 9, LIT)]
    out.append(box(3 if side == "left" else 51, 55, 10, 7, 2, LIT, INK, 1.5))
    return out + arrows(directions)


def pad_top(lit_side, trigger):
    """A pad seen from above with its left or right shoulder (or trigger) lit."""
    out = [box(6, 22, 52, 30, 12, BODY)]
    if trigger:
        for side in ("left", "right"):
            x = 8 if side == "left" else 40
            out.append(box(x, 4, 16, 18, 6, LIT if side == lit_side else DIM))
    else:
        for side in ("left", "right"):
            x = 6 if side == "left" else 34
            out.append(box(x, 12, 24, 9, 4, LIT if side == lit_side else DIM))
    return out


def dpad():
    return [box(24, 8, 16, 48, 3, BODY), box(8, 24, 48, 16, 3, BODY),
            f'<rect x="25.5" y="25.5" width="13" height="13" fill="{BODY}"/>'] + arrows(
                ["up", "down", "left", "right"], reach=22, size=5)


def handheld(lit):
    """One small upright controller: a stick on top, four buttons below, a side button."""
    out = [box(16, 2, 32, 60, 12, BODY)]
    out.append(disc(32, 15, 7, LIT if lit == "stick" else DIM))
    spots = {"north": (32, 33), "west": (24, 41), "east": (40, 41), "south": (32, 49)}
    out += [disc(x, y, 4.5, LIT if k == lit else DIM, INK, 2) for k, (x, y) in spots.items()]
    out.append(box(44, 20, 6, 16, 2, LIT if lit == "side" else DIM, INK, 2))
    return out


def remote(lit):
    """A slim remote: the touch surface on top, then the menu and play buttons."""
    out = [box(18, 1, 28, 62, 10, BODY)]
    out.append(box(21, 5, 22, 22, 8, LIT if lit == "touch" else DIM, INK, 2))
    out.append(disc(26, 36, 4.5, LIT if lit == "menu" else DIM, INK, 2))
    out.append(disc(38, 36, 4.5, LIT if lit == "play" else DIM, INK, 2))
    out.append(disc(32, 48, 3.5, DIM, INK, 2))
    return out


GLYPHS = [
    ("pad_south", face("south")),
    ("pad_east", face("east")),
    ("pad_west", face("west")),
    ("pad_north", face("north")),
    ("pad_stick_left", stick("left", ["up", "down", "left", "right"])),
    ("pad_stick_right", stick("right", ["up", "down"])),
    ("pad_shoulder_left", pad_top("left", False)),
    ("pad_shoulder_right", pad_top("right", False)),
    ("pad_triggers", pad_top("both", True) + [box(8, 4, 16, 18, 6, LIT), box(40, 4, 16, 18, 6, LIT)]),
    ("pad_dpad", dpad()),
    ("handheld_south", handheld("south")),
    ("handheld_east", handheld("east")),
    ("handheld_stick", handheld("stick")),
    ("handheld_side", handheld("side")),
    ("remote_touch", remote("touch")),
    ("remote_menu", remote("menu")),
    ("remote_play", remote("play")),
]


def build():
    per_row = 6
    rows = (len(GLYPHS) + per_row - 1) // per_row
    step = CELL + 8
    width, height = per_row * step, rows * step
    body = []
    for i, (gid, shapes) in enumerate(GLYPHS):
        x, y = (i % per_row) * step, (i // per_row) * step
        body.append(f'<g id="{gid}" transform="translate({x},{y})">\n' + frame() + "\n" +
                    "\n".join(shapes) + "\n</g>")
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n' + "\n".join(body) + "\n</svg>\n")
    sprites = {gid: {"pivot": [0.5, 0.5]} for gid, _ in GLYPHS}
    sidecar = json.dumps({"unitsPerWorldUnit": 100, "sprites": sprites}, indent=1) + "\n"
    return svg, sidecar


def main():
    svg, sidecar = build()
    return write_or_check({SVG: svg, SIDECAR: sidecar})


if __name__ == "__main__":
    sys.exit(main())
