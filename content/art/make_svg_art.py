#!/usr/bin/env python3
"""Writes the shared SVG art library into content/art/:
  art/characters/parts.svg     the character parts pool (heads, bodies, arms, legs)
  art/<theme>/props.svg        every prop kind in three variants, in the theme's palette
  art/<theme>/animals.svg      the animals and objects that serve as targets
  art/<theme>/people.svg       sixteen inhabitants composed from the parts pool
each with its sidecar <file>.art.json (pivots on the base line, collision outlines).
Deterministic: a second run writes the same bytes (and leaves unchanged files alone).
--check writes nothing and exits 1 when a committed file differs from what the generators
make (CI runs it).
Levels draw their own sheet from the same generators (content/levels/build_level.py)."""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artlib import animals, characters, props  # noqa: E402
from artlib.palettes import PALETTES  # noqa: E402
from artlib.svg import Sheet  # noqa: E402

# Backdrop kinds are drawn per level at the level's size; the library shows a small one.
SMALL = {"ground": {"width": 800, "height": 200}, "hills": {"width": 1600, "height": 400},
         "river": {"width": 800, "depth": 120}, "sky": {"width": 300, "height": 150}}


def write_sheet(folder, base, sprites, row_width=2400):
    os.makedirs(folder, exist_ok=True)
    sheet = Sheet(row_width=row_width)
    for s in sprites:
        sheet.add(s)
    sheet.write(os.path.join(folder, base + ".svg"), os.path.join(folder, base + ".art.json"))


def build(root):
    write_sheet(os.path.join(root, "characters"), "parts", characters.part_sprites(), 1200)
    for theme, pal in sorted(PALETTES.items()):
        folder = os.path.join(root, theme)
        sprites = []
        for kind, fn in props.KINDS.items():
            for v in range(3):
                sprites.append(fn(f"{kind.capitalize()}{v + 1}", pal, v, **SMALL.get(kind, {})))
        write_sheet(folder, "props", sprites, 3000)
        write_sheet(folder, "animals",
                    [fn(kind.capitalize(), pal, 0) for kind, fn in animals.KINDS.items()], 1600)
        write_sheet(folder, "people",
                    [characters.figure(f"Person{i + 1:02}", f"{theme}/{i}") for i in range(16)], 1200)


def main(argv):
    if "--check" not in argv:
        build(HERE)
        return 0
    import tempfile
    stale = []
    with tempfile.TemporaryDirectory() as tmp:
        build(tmp)
        for folder, _, files in os.walk(tmp):
            for f in files:
                made = os.path.join(folder, f)
                rel = os.path.relpath(made, tmp)
                mine = os.path.join(HERE, rel)
                if not os.path.exists(mine) or open(mine, "rb").read() != open(made, "rb").read():
                    stale.append(rel)
    for rel in sorted(stale):
        print(f"make_svg_art: out of date: art/{rel}", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
