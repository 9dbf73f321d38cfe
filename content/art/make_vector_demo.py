#!/usr/bin/env python3
"""Writes the vector demo art: a sheet of props with its sidecar, and a one-sprite sun.

Standard library only. Deterministic: running it again writes the same bytes.
Usage: python3 make_vector_demo.py [output folder, default: demo-vector beside this script]
"""
import json
import math
import os
import sys

UNITS = 100  # SVG user units per world unit


def palm(x, y):
    leaves = []
    for i in range(7):
        a = math.radians(-150 + i * 40)
        tx, ty = x + 110 * math.cos(a), y - 250 - 60 * math.sin(a) * -1
        leaves.append(
            f'<path d="M{x} {y - 250} Q{(x + tx) / 2:.1f} {y - 330:.1f} {tx:.1f} {ty:.1f}" '
            f'stroke="#2f8a3a" stroke-width="26" stroke-linecap="round" fill="none"/>')
    trunk = (f'<path d="M{x - 14} {y} C{x - 30} {y - 120} {x + 10} {y - 180} {x - 4} {y - 255} '
             f'L{x + 10} {y - 255} C{x + 26} {y - 180} {x - 6} {y - 120} {x + 14} {y} Z" '
             f'fill="#8a5a2b" stroke="#4a2d12" stroke-width="4"/>')
    return trunk + "".join(leaves)


def parrot(x, y):
    return (f'<ellipse cx="{x}" cy="{y - 60}" rx="38" ry="60" fill="#d8262e"/>'
            f'<circle cx="{x + 6}" cy="{y - 128}" r="30" fill="#d8262e"/>'
            f'<path d="M{x + 30} {y - 134} q22 6 14 30 q-10 -10 -20 -8 z" fill="#f2c230"/>'
            f'<circle cx="{x + 14}" cy="{y - 136}" r="6" fill="#ffffff"/>'
            f'<circle cx="{x + 15}" cy="{y - 136}" r="3" fill="#111111"/>'
            f'<path d="M{x - 30} {y - 80} q-40 40 -20 80 q20 -30 40 -50 z" fill="#2360c8"/>'
            f'<path d="M{x - 8} {y - 2} l-12 40 l24 0 z" fill="#f2c230"/>')


def chest(x, y):
    return (f'<rect x="{x - 70}" y="{y - 90}" width="140" height="90" rx="8" fill="#9b5e23" '
            f'stroke="#3c220a" stroke-width="6"/>'
            f'<path d="M{x - 70} {y - 90} q70 -60 140 0 z" fill="#b8732e" stroke="#3c220a" '
            f'stroke-width="6"/>'
            f'<rect x="{x - 12}" y="{y - 70}" width="24" height="30" fill="#f2c230"/>')


def shell(x, y):
    # Ribs as thin wedges (filled areas): librsvg measures a path of two points as if its
    # box reached the document's origin.
    ribs = "".join(
        f'<path d="M{x} {y} L{x + 70 * math.cos(math.radians(a - 2)):.1f} '
        f'{y - 70 * math.sin(math.radians(a - 2)):.1f} '
        f'L{x + 70 * math.cos(math.radians(a + 2)):.1f} '
        f'{y - 70 * math.sin(math.radians(a + 2)):.1f} Z" fill="#c77a5a"/>'
        for a in range(20, 161, 28))
    return (f'<path d="M{x - 72} {y} A72 72 0 0 1 {x + 72} {y} Z" fill="#f6c7a8" '
            f'stroke="#c77a5a" stroke-width="5"/>' + ribs)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                              "demo-vector")
    os.makedirs(out, exist_ok=True)
    groups = [("palm", palm(150, 420)), ("parrot", parrot(400, 420)),
              ("chest", chest(600, 420)), ("shell", shell(820, 420))]
    body = "".join(f'  <g id="{name}">{art}</g>\n' for name, art in groups)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="450" '
           'viewBox="0 0 1000 450">\n' + body + '</svg>\n')
    with open(os.path.join(out, "props.svg"), "w") as f:
        f.write(svg)
    sidecar = {"unitsPerWorldUnit": UNITS, "sprites": {
        "palm": {"pivot": [0.5, 0.0]},
        "parrot": {"pivot": [0.5, 0.0],
                   "outline": [[362, 420], [438, 420], [444, 150], [356, 150]]},
        "chest": {"pivot": [0.5, 0.0], "opaque": True,
                  "outline": [[530, 420], [670, 420], [670, 330], [530, 330]]},
        "shell": {"pivot": [0.5, 0.0]}}}
    with open(os.path.join(out, "props.art.json"), "w") as f:
        json.dump(sidecar, f, indent=2, sort_keys=True)
        f.write("\n")
    rays = "".join(
        f'<path d="M100 100 L{100 + 95 * math.cos(math.radians(a)):.1f} '
        f'{100 + 95 * math.sin(math.radians(a)):.1f}" stroke="#f7b500" stroke-width="10" '
        f'fill="none" stroke-linecap="round"/>' for a in range(0, 360, 30))
    sun = ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">\n' + rays +
           '<circle cx="100" cy="100" r="58" fill="#ffd23f" stroke="#f7b500" '
           'stroke-width="6"/>\n</svg>\n')
    with open(os.path.join(out, "sun.svg"), "w") as f:
        f.write(sun)


if __name__ == "__main__":
    main()
