#!/usr/bin/env python3
"""Turns level descriptions (content/levels/<Level>.level.json) into what the game loads:

  content/scenes/<Level>.json          the scene, plain data in the scene format
  content/art/levels/<Level>.svg       the level's own sprites (with <Level>.art.json)
  content/art/levels/<Level>-back.svg  its backdrop sprites (sky, hills, ground, water)
  content/art/levels/<Level>*.png      the same sprites as atlases with .sheet.json, only
                                       when scenes use the atlas form (see SPRITE_FORM)
  content/l10n/<lang>.json             the targets' names and hints, merged in by key

Usage: build_level.py [--check] [--form atlas|svg] [Level ...]   (no level: every description)
--check writes nothing and exits 1 when an output is out of date (CI uses it).
--form picks what the scenes name for this run (default SPRITE_FORM below).

Everything is a function of the description and its seeds: building again gives the same
bytes, and an unchanged output is not rewritten. The description format is in
docs/content.md."""

import json
import math
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(CONTENT, "art"))

from artlib import animals, characters, props  # noqa: E402
from artlib.palettes import palette  # noqa: E402
from artlib.svg import Rng, Sheet, UNITS_PER_WORLD_UNIT  # noqa: E402

# "svg": scenes name the vector sheets (art/levels/<Level>.svg#Sprite), which the renderer
# rasterises at the screen's resolution; "atlas": they name atlases rasterised here
# (art/levels/<Level>.png#Sprite), for a renderer without vector art.
SPRITE_FORM = "svg"
ATLAS_SCALE = 1.0      # pixels per SVG unit in the props atlas (100 pixels per world unit)
BACK_SCALE = 0.5       # the backdrop is flat fills and long lines: half the props' density
BACKDROP_KINDS = {"sky", "hills", "hill", "ground", "river"}

# Sorting: backdrop far behind, everything else by its base line (lower is nearer).
ORDER_BACKDROP = -30000
ORDER_SCENERY = 10000


class LevelError(Exception):
    pass


def rel(path):
    return os.path.relpath(path, CONTENT)


class Output:
    """Collects a level's files and writes them only once the whole level has built, so a
    description with a fault leaves every earlier output as it was. Files whose bytes did
    not change are not rewritten; in check mode nothing is written and the out-of-date
    files are listed."""

    def __init__(self, check):
        self.check = check
        self.stale = []
        self.pending = []
        import tempfile
        self.scratch = tempfile.mkdtemp(prefix="build_level-")

    def text(self, path, text):
        data = text.encode("utf-8")
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return
        except FileNotFoundError:
            pass
        if self.check:
            self.stale.append(rel(path))
            return
        self.pending.append((path, data, None))

    def file(self, path, made):
        """A file made in the scratch folder, moved into place on commit."""
        self.pending.append((path, None, made))

    def commit(self):
        for path, data, made in self.pending:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if made is not None:
                os.replace(made, path)
                continue
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
        self.pending = []

    def discard(self):
        self.pending = []

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


def make_sprite(name, spec, pal, level_seed):
    kind = spec["kind"]
    variant = spec.get("variant", 0)
    params = dict(spec.get("params", {}))
    if kind == "figure":
        return characters.figure(name, spec.get("seed", f"{level_seed}/{name}"), **params)
    fn = props.KINDS.get(kind) or animals.KINDS.get(kind)
    if fn is None:
        raise LevelError(f"art '{name}': unknown kind '{kind}'")
    return fn(name, pal, variant, **params)


class Level:
    def __init__(self, path, out):
        self.path = path
        self.out = out
        with open(path, encoding="utf-8") as f:
            self.d = json.load(f)
        self.name = self.d["name"]
        self.pal = palette(self.d["theme"])
        self.seed = self.d.get("seed", 0)
        self.next_id = 1
        self.ids = {}          # object name -> id (names used in wiring must be unique)
        self.objects = {}      # object name -> scene object dict
        self.pending = []      # (where, wiring list) resolved once every object exists
        self.sprites = {}
        self.sounds = set(self.d.get("sounds", []))
        self.art_names = []

    # ------------------------------------------------------------------ art
    def build_art(self):
        figures = self.d.get("figures", {})
        specs = dict(self.d.get("art", {}))
        for i in range(figures.get("count", 0)):
            specs[f"Person{i + 1:02}"] = {"kind": "figure", "seed": f"{self.seed}/person/{i}"}
        front = Sheet(row_width=4000, snap=1 / ATLAS_SCALE)
        back = Sheet(row_width=12000, snap=1 / BACK_SCALE)
        self.tiles = {}
        self.tile_names = set()
        for name, spec in specs.items():
            part = "back" if spec["kind"] in BACKDROP_KINDS else "front"
            n = spec.get("tiles", 1)
            if n > 1:
                # A long band in tiles: a sprite larger than a texture page would be drawn
                # at a lower resolution; each tile is a part of the same band.
                width = spec.get("params", {}).get("width", 4000)
                self.tiles[name] = []
                for i in range(n):
                    x0, x1 = -width / 2 + width * i / n, -width / 2 + width * (i + 1) / n
                    # Tiles overlap a little so that their soft edges never show a seam.
                    tile = dict(spec, params=dict(spec.get("params", {}), span=[x0 - 8, x1 + 8]))
                    s = make_sprite(f"{name}{i + 1}", tile, self.pal, self.seed)
                    (back if part == "back" else front).add(s)
                    self.sprites[s.name] = (s, part)
                    self.tile_names.add(s.name)
                    self.tiles[name].append((s.name, (x0 + x1) / 2 / UNITS_PER_WORLD_UNIT))
                continue
            s = make_sprite(name, spec, self.pal, self.seed)
            (back if part == "back" else front).add(s)
            self.sprites[name] = (s, part)
        folder = os.path.join(CONTENT, "art", "levels")
        self.sheet_paths = {}
        for part, sheet, scale in (("front", front, ATLAS_SCALE), ("back", back, BACK_SCALE)):
            base = self.name if part == "front" else self.name + "-back"
            svg = os.path.join(folder, base + ".svg")
            placed, svg_text = self.write_sheet(sheet, svg, os.path.join(folder, base + ".art.json"))
            self.sheet_paths[part] = base
            if SPRITE_FORM == "atlas":
                self.write_atlas(placed, svg_text, os.path.join(folder, base), scale)

    def write_sheet(self, sheet, svg, sidecar):
        """Writes the sheet and its sidecar; answers the layout and the SVG text."""
        a = os.path.join(self.out.scratch, os.path.basename(svg))
        b = os.path.join(self.out.scratch, os.path.basename(sidecar))
        placed = sheet.write(a, b)
        with open(a, encoding="utf-8") as f:
            svg_text = f.read()
        self.out.text(svg, svg_text)
        with open(b, encoding="utf-8") as f:
            self.out.text(sidecar, f.read())
        return placed, svg_text

    def write_atlas(self, placed, svg_text, base, scale):
        sprites = []
        width = height = 0
        for s, dx, dy, (x0, y0, x1, y1) in placed:
            px0, py0 = math.floor(x0 * scale), math.floor(y0 * scale)
            px1, py1 = math.ceil(x1 * scale), math.ceil(y1 * scale)
            if s.name in self.tile_names:
                # The rectangle stops short of the tile's soft ends, inside its overlap with
                # the next tile: filtering at a rectangle's edge then reads opaque texels of
                # the same band, never transparent black (a dark seam).
                px0, px1 = px0 + 3, px1 - 3
            bx0, by0, bx1, by1 = s.bounds()
            # The pivot is the sprite's own origin, measured in the rounded pixel rect.
            ox, oy = (dx * scale - px0), (dy * scale - py0)
            w, h = px1 - px0, py1 - py0
            sprites.append({"name": s.name, "rect": [px0, py0, w, h],
                            "pivot": [round(ox / w, 4), round((h - oy) / h, 4)],
                            "ppu": UNITS_PER_WORLD_UNIT * scale})
            width, height = max(width, px1), max(height, py1)
        image = os.path.basename(base) + ".png"
        sheet = {"image": image, "pixelsPerUnit": UNITS_PER_WORLD_UNIT * scale, "sprites": sprites}
        self.out.text(base + ".sheet.json", json.dumps(sheet, indent=1) + "\n")
        png = base + ".png"
        stamp = base + ".png.src"
        # The picture is redrawn only when its SVG changed (the stamp holds the SVG's bytes'
        # digest), so an incremental build of an unchanged level runs no rasteriser.
        import hashlib
        digest = hashlib.sha256(svg_text.encode("utf-8")).hexdigest() + f" {scale}\n"
        current = open(stamp).read() if os.path.exists(stamp) else ""
        if current == digest and os.path.exists(png):
            return
        if self.out.check:
            self.out.stale.append(rel(png))
            return
        if shutil.which("rsvg-convert") is None:
            raise LevelError("rsvg-convert (Debian librsvg2-bin) is needed to draw the atlases")
        src = os.path.join(self.out.scratch, os.path.basename(base) + ".svg")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg_text)
        made = os.path.join(self.out.scratch, os.path.basename(png))
        r = subprocess.run(["rsvg-convert", "-z", str(scale), "-o", made, src], capture_output=True,
                           text=True)
        if r.returncode != 0:
            raise LevelError(f"rsvg-convert could not draw {rel(png)}: {r.stderr.strip()}")
        self.out.file(png, made)
        self.out.text(stamp, digest)

    def sprite_ref(self, art):
        if art not in self.sprites:
            raise LevelError(f"no art named '{art}' in the description")
        base = self.sheet_paths[self.sprites[art][1]]
        ext = ".png" if SPRITE_FORM == "atlas" else ".svg"
        return f"art/levels/{base}{ext}#{art}"

    # ------------------------------------------------------------------ objects
    def new_object(self, name, pos=None, scale=None, components=(), children=None, active=True):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if not active:
            o["active"] = False
        if pos is not None:
            o["position"] = [round(pos[0], 3), round(pos[1], 3), 0]
        if scale is not None and scale != 1:
            o["scale"] = round(scale, 3) if not isinstance(scale, list) else scale
        o["components"] = list(components)
        if children:
            o["children"] = children
        if name in self.ids:
            self.ids[name] = None  # ambiguous: wiring by this name is refused
        else:
            self.ids[name] = o["id"]
        self.objects[name] = o
        return o

    def renderer(self, art, order, flip=False, layer=None):
        c = {"type": "SpriteRenderer", "sprite": self.sprite_ref(art), "sortingOrder": order}
        if flip:
            c["flipX"] = True
        if layer:
            c["sortingLayerName"] = layer
        return c

    def collider(self, art, shrink=1.0):
        s, _ = self.sprites[art]
        x0, y0, x1, y1 = s.bounds()
        u = UNITS_PER_WORLD_UNIT
        return {"type": "BoxCollider2D",
                "size": [round((x1 - x0) / u * shrink, 3), round((y1 - y0) / u * shrink, 3)],
                "offset": [round((x0 + x1) / 2 / u, 3), round(-(y0 + y1) / 2 / u, 3)]}

    def order_for(self, y, item):
        if "order" in item:
            return item["order"]
        if "on" in item:
            host = self.objects.get(item["on"])
            if host is None:
                raise LevelError(f"'{item.get('name')}' is on '{item['on']}', which is placed later or "
                                 "not at all")
            return host["components"][0]["sortingOrder"] + item.get("above", 1)
        return ORDER_SCENERY - round(y * 100) + item.get("bias", 0)

    def reactions(self, where, item, art):
        out = []
        r = item.get("react")
        if r is None:
            return out
        if isinstance(r, str):
            r = {"kind": r}
        kind = r["kind"]
        if kind == "none":
            return out
        out.append(self.collider(art, r.get("shrink", 1.0)))
        if kind in ("wiggle", "shake", "sway"):
            c = {"type": "TriggerWiggle",
                 "wiggleType": {"wiggle": 0, "sway": 1, "shake": 2}[kind]}
            for k in ("loopTime", "wiggles"):
                if k in r:
                    c[k] = r[k]
            out.append(c)
        elif kind == "leaves":
            out.append({"type": "TriggerSpawnParticle", "objectToSpawn": r.get("template", "templates/LeafPuff.json"),
                        "lifetime": 1.0, "cooldown": 0.3,
                        "soundOnSpawn": {"name": r.get("sound", "Pop"), "playAny": False}})
            self.sounds.add(r.get("sound", "Pop"))
        elif kind == "spin":
            out.append({"type": "TriggerRotate", "maxAngles": r.get("maxAngles", 360)})
        elif kind == "button":
            c = {"type": "TriggerButton", "pressDeltaForChildren": [0, -0.05]}
            if "sound" in r:
                c["soundOnDown"] = {"name": r["sound"], "playAny": False}
                self.sounds.add(r["sound"])
            if "onPress" in r:
                c["OnButtonPress"] = r["onPress"]
                self.pending.append((where, c, "OnButtonPress"))
            if "cooldown" in r:
                c["hasCooldown"] = True
                c["cooldown"] = r["cooldown"]
            out.append(c)
        else:
            raise LevelError(f"{where}: unknown reaction '{kind}'")
        return out

    def motion(self, m):
        if m is None:
            return []
        kind = m["kind"]
        if kind == "pace":  # back and forth along a line, turning at the ends
            return [{"type": "MoveOnSinus", "loopTime": m.get("loopTime", 12), "height": m["distance"],
                     "angle": m.get("angle", 90), "flipSpriteOnEnds": True, "moveRelative": True,
                     "addRandomOffset": False, "startOffset": m.get("phase", 0)}]
        if kind == "bob":  # a small float up and down
            return [{"type": "MoveOnSinus", "loopTime": m.get("loopTime", 2.5), "height": m.get("height", 0.15),
                     "angle": m.get("angle", 0), "moveRelative": True, "addRandomOffset": False,
                     "startOffset": m.get("phase", 0)}]
        if kind == "drift":  # straight on, then back to the start
            return [{"type": "MovementLoop", "speed": m.get("speed", 0.2), "direction": m.get("angle", 90),
                     "travelDistance": m["distance"]}]
        if kind == "spin":
            return [{"type": "Rotator", "automatic": True, "loopTime": m.get("loopTime", 4)}]
        if kind == "stretch":
            return [{"type": "Stretcher", "automatic": True, "loopTime": m.get("loopTime", 2),
                     "smallest": m.get("smallest", [1, 0.95, 1]), "largest": m.get("largest", [1, 1.05, 1])}]
        raise LevelError(f"unknown motion '{kind}'")

    def place(self, item, where, extra=()):
        art = item["art"]
        x, y = item["at"]
        order = self.order_for(y, item)
        comps = [self.renderer(art, order, item.get("flip", False))]
        comps += self.reactions(where, item, art)
        comps += self.motion(item.get("move"))
        comps += list(extra)
        return self.new_object(item.get("name", art), (x, y), item.get("scale"), comps)

    def scatter(self, group, index):
        """Seeded placements in an area, kept a minimum distance apart."""
        r = Rng(f"{self.seed}/{group.get('seed', index)}")
        x0, y0, x1, y1 = group["area"]
        arts = group["art"] if isinstance(group["art"], list) else [group["art"]]
        gap = group.get("gap", 0.8)
        spots = []
        tries = 0
        while len(spots) < group["count"] and tries < 5000:
            tries += 1
            p = (r.uniform(x0, x1), r.uniform(y0, y1))
            if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 >= gap * gap for q in spots):
                spots.append(p)
        if len(spots) < group["count"]:
            raise LevelError(f"scatter '{group['name']}': only {len(spots)} of {group['count']} fit "
                             f"with gap {gap}")
        children = []
        lo, hi = group.get("scale", [1, 1]) if isinstance(group.get("scale"), list) else (group.get("scale", 1),) * 2
        for i, p in enumerate(spots):
            item = {"name": f"{group['name']} {i + 1}", "art": arts[i % len(arts)], "at": p,
                    "scale": round(r.uniform(lo, hi), 2), "flip": r.chance(0.5),
                    "react": group.get("react")}
            if "move" in group:
                m = dict(group["move"])
                m["phase"] = round(r.uniform(0, 1), 2)
                item["move"] = m
            children.append(self.place(item, f"{group['name']} {i + 1}"))
        return self.new_object(group["name"], children=children)

    # ------------------------------------------------------------------ scene
    def build_scene(self):
        d = self.d
        w, h = d["size"]
        objs = []
        cam = d.get("camera", {})
        objs.append(self.new_object("Main Camera", (0, 0), components=[
            {"type": "Camera", "orthographicSize": cam.get("orthographicSize", 4),
             "backgroundColor": self.pal["sky"]},
            {"type": "AudioListener"},
            {"type": "CameraControls", "wantedOrthographicSize": cam.get("orthographicSize", 4),
             "zoomToFitX": cam.get("zoomToFit", True), "zoomToFitY": cam.get("zoomToFit", True),
             "spriteBounds": {"center": [0, 0, 0], "size": [w, h, 0]}},
            {"type": "CameraPostProcessing"}]))
        objs[-1]["tag"] = "MainCamera"
        start = cam.get("start", [0, 0])
        objs[-1]["position"] = [start[0], start[1], -10]
        objs.append(self.new_object("ScreenFade", components=[{"type": "ScreenFade"}]))
        objs.append(self.new_object("Interaction", components=[
            {"type": "InteractionManager", "tapSmoke": "templates/TapSmoke.json"}]))
        sounds_obj = self.new_object("Sounds", components=[])
        objs.append(sounds_obj)

        back = []
        for i, b in enumerate(d.get("backdrop", [])):
            pieces = self.tiles.get(b["art"], [(b["art"], 0.0)])
            for art, dx in pieces:
                name = b.get("name", b["art"]) + (f" {art[len(b['art']):]}" if len(pieces) > 1 else "")
                o = self.new_object(name, (b["at"][0] + dx, b["at"][1]), b.get("scale"),
                                    [self.renderer(art, ORDER_BACKDROP + i)])
                back.append(o)
        drawing = [self.new_object("Backdrop", children=back)]
        for p in d.get("props", []):
            drawing.append(self.place(p, p.get("name", p["art"])))
        for i, g in enumerate(d.get("scatter", [])):
            drawing.append(self.scatter(g, i))
        objs.append(self.new_object("Drawing", children=drawing))

        # Crowds: the inhabitants, hand-placed or seeded.
        people = []
        for i, g in enumerate(d.get("crowds", [])):
            people.append(self.scatter(g, 100 + i))
        if people:
            objs.append(self.new_object("Inhabitants", children=people))

        targets = []
        for i, t in enumerate(d["targets"]):
            voice = t.get("voice", "Hallo")
            self.sounds.add(voice)
            item = dict(t)
            item["react"] = {"kind": "none"}
            extra = [self.collider(t["art"], t.get("shrink", 1.0)),
                     {"type": "Findable", "targetSet": "One", "listOrder": i,
                      "foundSound": {"name": voice, "playAny": False}}]
            targets.append(self.place(item, t["name"], extra))
        objs.append(self.new_object("Targets", children=targets))

        amb = []
        for i, a in enumerate(d.get("ambient", [])):
            amb.append(self.new_object(f"Ambient {i + 1}", a["at"], components=[
                {"type": "AudioSource", "clip": a["clip"], "loop": True, "playOnAwake": True,
                 "volume": a.get("volume", 0.8), "spatialBlend": 1, "minDistance": a.get("minDistance", 4),
                 "maxDistance": a.get("maxDistance", 16), "outputGroup": "SpacialAmbient"}]))
        if amb:
            objs.append(self.new_object("Ambience", children=amb))

        for where, comp, field in self.pending:
            comp[field] = [self.wire(where, call) for call in comp[field]]
        clips = sorted(self.sounds)
        sounds_obj["components"] = [{"type": "SoundResource", "mixer": "audio/mixer.json",
                                     "sounds": [self.clip_path(c) for c in clips]}]
        scene = {"objects": objs}
        self.out.text(os.path.join(CONTENT, "scenes", self.name + ".json"),
                      json.dumps(scene, indent=1, ensure_ascii=False) + "\n")

    def clip_path(self, name):
        for folder, ext in (("audio/sounds", ".wav"), ("audio/sounds", ".ogg")):
            p = f"{folder}/{name}{ext}"
            if os.path.exists(os.path.join(CONTENT, p)):
                return p
        raise LevelError(f"sound '{name}' has no clip under content/audio/sounds/")

    def wire(self, where, call):
        target = call["target"]
        oid = self.ids.get(target)
        if oid is None:
            why = "is not unique" if target in self.ids else "does not exist"
            raise LevelError(f"{where}: wiring to '{target}', which {why}")
        c = {"target": {"ref": oid}, "method": call["method"]}
        if "arg" in call:
            c["arg"] = call["arg"]
        if call.get("dynamic"):
            c["dynamic"] = True
        return c

    # ------------------------------------------------------------------ texts
    def build_texts(self):
        lang_file = os.path.join(CONTENT, "l10n", "languages.json")
        langs = [l["code"] for l in json.load(open(lang_file, encoding="utf-8"))["languages"]]
        level = self.name.lower()
        for code in langs:
            path = os.path.join(CONTENT, "l10n", code + ".json")
            with open(path, encoding="utf-8") as f:
                table = json.load(f)
            for t in self.d["targets"]:
                text = t.get("text", {}).get(code)
                if not text:
                    raise LevelError(f"target '{t['name']}' has no '{code}' name and hint")
                key = f"Targets/{level}-{t['name'].lower()}"
                table[key + "-name"] = text[0]
                table[key + "-description"] = text[1]
            self.out.text(path, json.dumps(table, indent=2, ensure_ascii=False) + "\n")

    def build(self):
        self.build_art()
        self.build_scene()
        self.build_texts()


def main(argv):
    global SPRITE_FORM
    check = "--check" in argv
    if "--form" in argv:
        i = argv.index("--form")
        form = argv[i + 1] if i + 1 < len(argv) else ""
        if form not in ("atlas", "svg"):
            print("build_level: --form takes atlas or svg", file=sys.stderr)
            return 2
        SPRITE_FORM = form
        del argv[i:i + 2]
    names = [a for a in argv if not a.startswith("--")]
    if not names:
        names = sorted(f[:-len(".level.json")] for f in os.listdir(HERE) if f.endswith(".level.json"))
    out = Output(check)
    failed = False
    for n in names:
        path = os.path.join(HERE, n + ".level.json")
        try:
            Level(path, out).build()
            out.commit()
        except (LevelError, KeyError, ValueError, OSError) as e:
            out.discard()
            print(f"build_level: {n}: {e}", file=sys.stderr)
            failed = True
    out.close()
    if check and out.stale:
        for p in out.stale:
            print(f"build_level: out of date: {p}", file=sys.stderr)
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
