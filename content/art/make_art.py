#!/usr/bin/env python3
"""Draws the renderer's demo art into two atlases with their sprite sheets.

Standard library only (zlib + struct for PNG). Deterministic: running it again writes the
same bytes. Usage: python3 make_art.py [output folder, default: this script's folder]
"""
import json
import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def blend(self, x, y, r, g, b, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        i = (y * self.w + x) * 4
        a = min(a, 1.0)
        da = self.px[i + 3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k, c in enumerate((r, g, b)):
            dc = self.px[i + k] / 255.0
            self.px[i + k] = int(round(((c * a) + dc * da * (1 - a)) / oa * 255))
        self.px[i + 3] = int(round(oa * 255))

    def rect(self, x0, y0, x1, y1, col):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.blend(x, y, *col)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(top[k] + (bottom[k] - top[k]) * t for k in range(4))
            for x in range(x0, x1):
                self.blend(x, y, *c)

    def ellipse(self, cx, cy, rx, ry, col, clip=None):
        """Filled ellipse with a one-pixel soft edge; clip = (x0, y0, x1, y1)."""
        x0, y0 = int(cx - rx - 1), int(cy - ry - 1)
        x1, y1 = int(cx + rx + 2), int(cy + ry + 2)
        if clip:
            x0, y0 = max(x0, clip[0]), max(y0, clip[1])
            x1, y1 = min(x1, clip[2]), min(y1, clip[3])
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                d = math.sqrt(dx * dx + dy * dy)
                edge = (1.0 - d) * min(rx, ry)
                cov = max(0.0, min(1.0, edge + 0.5))
                if cov > 0:
                    self.blend(x, y, col[0], col[1], col[2], col[3] * cov)

    def polygon(self, pts, col):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                # 2x2 supersampling for smooth edges
                hits = 0
                for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                    if inside(pts, x + sx, y + sy):
                        hits += 1
                if hits:
                    self.blend(x, y, col[0], col[1], col[2], col[3] * hits / 4)

    def png(self, path):
        raw = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * stride:(y + 1) * stride]

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", ihdr))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            f.write(chunk(b"IEND", b""))


def inside(pts, x, y):
    n, c = len(pts), False
    j = n - 1
    for i in range(n):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def rgb(hexcode, a=1.0):
    return (int(hexcode[0:2], 16) / 255, int(hexcode[2:4], 16) / 255,
            int(hexcode[4:6], 16) / 255, a)


class Sheet:
    def __init__(self, image, ppu):
        self.image, self.ppu, self.sprites = image, ppu, []

    def add(self, name, x, y, w, h, pivot=(0.5, 0.5)):
        self.sprites.append({"name": name, "rect": [x, y, w, h], "pivot": list(pivot)})

    def write(self, path):
        doc = {"image": self.image, "pixelsPerUnit": self.ppu, "sprites": self.sprites}
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def draw_scenery(out):
    c = Canvas(256, 256)
    s = Sheet("demo.png", 32)
    # Sky: 128 x 64 vertical gradient, stretched by the scene.
    c.vgradient(0, 0, 128, 64, rgb("5fa8e8"), rgb("cfe9f7"))
    s.add("Sky", 0, 0, 128, 64)
    # Hills: two overlapping rounded humps on a 128 x 48 strip, pivot at the bottom.
    clip = (0, 64, 128, 112)
    c.ellipse(40, 112, 56, 36, rgb("4f9d3a"), clip)
    c.ellipse(100, 116, 48, 30, rgb("3f8a30"), clip)
    s.add("Hills", 0, 64, 128, 48, (0.5, 0.0))
    # Trees: trunk plus a layered crown, 32 x 48 each, pivot at the foot of the trunk.
    for i, (crown, shade) in enumerate((("2f7d32", "255f27"), ("4a8f2a", "386d20"))):
        ox = 128 + i * 32
        c.rect(ox + 13, 30, ox + 19, 48, rgb("7a4a22"))
        c.ellipse(ox + 16, 20, 13, 15, rgb(shade))
        c.ellipse(ox + 14, 17, 10, 11, rgb(crown))
        s.add("Tree_%d" % i, ox, 0, 32, 48, (0.5, 0.0))
    # Parrot-ish bird, 32 x 32, facing right.
    bx, by = 192, 0
    c.polygon([(bx + 6, by + 18), (bx + 1, by + 30), (bx + 10, by + 22)], rgb("2a5bd7"))  # tail
    c.ellipse(bx + 15, by + 18, 9, 7, rgb("d7262a"))                                      # body
    c.polygon([(bx + 9, by + 15), (bx + 19, by + 14), (bx + 12, by + 24)], rgb("f2c12e"))  # wing
    c.ellipse(bx + 23, by + 10, 6, 6, rgb("d7262a"))                                      # head
    c.polygon([(bx + 27, by + 8), (bx + 31, by + 11), (bx + 27, by + 14)], rgb("333333"))  # beak
    c.ellipse(bx + 24, by + 9, 1.5, 1.5, rgb("ffffff"))
    s.add("Bird", bx, by, 32, 32, (0.5, 0.2))
    # Objects.
    c.ellipse(144, 72, 14, 9, rgb("8d8d8d"))
    c.ellipse(140, 69, 8, 4, rgb("b5b5b5"))
    s.add("Rock", 128, 60, 32, 24, (0.5, 0.1))
    c.rect(168, 56, 184, 80, rgb("9b5e2a"))
    for y in (60, 68, 76):
        c.rect(168, y, 184, y + 2, rgb("5b3416"))
    s.add("Barrel", 164, 54, 24, 28, (0.5, 0.0))
    c.rect(203, 66, 205, 84, rgb("3f8a30"))
    for k in range(5):
        a = k * 2 * math.pi / 5
        c.ellipse(204 + 5 * math.cos(a), 62 + 5 * math.sin(a), 3.5, 3.5, rgb("e85fb0"))
    c.ellipse(204, 62, 2.5, 2.5, rgb("f2c12e"))
    s.add("Flower", 192, 52, 24, 32, (0.5, 0.0))
    # A plain white square for tinted shapes and tests.
    c.rect(224, 56, 240, 72, rgb("ffffff"))
    s.add("White", 224, 56, 16, 16)
    c.png(os.path.join(out, "demo.png"))
    s.write(os.path.join(out, "demo.sheet.json"))


def draw_effects(out):
    c = Canvas(160, 32)
    s = Sheet("effects.png", 32)
    # Smoke puff: five frames growing and fading.
    for f in range(5):
        ox = f * 32
        t = f / 4
        r = 5 + 9 * t
        alpha = 0.95 - 0.7 * t
        for k in range(6):
            a = k * math.pi / 3 + f * 0.3
            d = r * 0.45
            c.ellipse(ox + 16 + d * math.cos(a), 16 + d * math.sin(a), r * 0.55, r * 0.55,
                      (0.92, 0.92, 0.92, alpha))
        c.ellipse(ox + 16, 16, r * 0.6, r * 0.6, (1, 1, 1, alpha))
        s.add("Puff_%d" % f, ox, 0, 32, 32)
    c.png(os.path.join(out, "effects.png"))
    s.write(os.path.join(out, "effects.sheet.json"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    draw_scenery(out)
    draw_effects(out)


if __name__ == "__main__":
    main()
