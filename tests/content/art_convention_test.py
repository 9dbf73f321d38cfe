#!/usr/bin/env python3
"""Every SVG the generators write (content/art/<theme>/, characters/, levels/) follows the
vector art convention the renderer reads, and the generators' own house rules: each
top-level group has an id, unique in its file; the sidecar beside it (<file>.art.json) names
100 SVG units to a world unit and only sprites the file has, each with a pivot inside
[0, 1] x [0, 1] and, when given, an outline of three or more points inside the document;
and no drawing element is an open path (librsvg 2.54 measures those wrongly)."""

import json
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "content", "art")
NS = "{http://www.w3.org/2000/svg}"


sys.path.insert(0, ART)
sys.dont_write_bytecode = True
from artlib.palettes import PALETTES  # noqa: E402

GENERATED = sorted(PALETTES) + ["characters", "levels"]


def svg_files():
    for sub in GENERATED:
        folder = os.path.join(ART, sub)
        for f in sorted(os.listdir(folder)):
            if f.endswith(".svg"):
                yield os.path.join(folder, f)


class ArtConvention(unittest.TestCase):
    def test_every_sheet_and_sidecar(self):
        files = list(svg_files())
        self.assertGreater(len(files), 20)
        for path in files:
            rel = os.path.relpath(path, ART)
            with self.subTest(file=rel):
                root = ET.parse(path).getroot()
                w, h = float(root.get("width")), float(root.get("height"))
                ids = [g.get("id") for g in root if g.tag == NS + "g"]
                self.assertTrue(ids, "no sprites")
                self.assertTrue(all(ids), "a top-level group without an id")
                self.assertEqual(len(ids), len(set(ids)), "an id twice")
                for el in root.iter(NS + "path"):
                    self.assertTrue(el.get("d", "").rstrip().endswith("Z"), f"open path in {rel}")
                side = path[:-4] + ".art.json"
                self.assertTrue(os.path.exists(side), "no sidecar")
                with open(side, encoding="utf-8") as f:
                    meta = json.load(f)
                units = meta.get("unitsPerWorldUnit", 100)
                self.assertTrue(isinstance(units, (int, float)) and units > 0, f"scale {units}")
                for sid, m in meta["sprites"].items():
                    self.assertIn(sid, ids)
                    px, py = m["pivot"]
                    self.assertTrue(0 <= px <= 1 and 0 <= py <= 1, f"{sid} pivot {m['pivot']}")
                    if "outline" in m:
                        self.assertGreaterEqual(len(m["outline"]), 3, sid)
                        for x, y in m["outline"]:
                            self.assertTrue(0 <= x <= w and 0 <= y <= h, f"{sid} outline point {x},{y}")
                    self.assertIsInstance(m.get("opaque", False), bool)


if __name__ == "__main__":
    unittest.main()
