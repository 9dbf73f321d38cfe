#!/usr/bin/env python3
"""The content checker: finds, in every level, the authoring errors the game would accept
silently, and names each with its scene and object path.

Usage: check_content.py [--content DIR] [--vorrelund BINARY] [--levels FILE] [LEVEL ...]
  --vorrelund  the game binary; with it the checker also loads every level headless and
               reports its warnings, and checks script-event operations against the type
               registry (`vorrelund --list-types`). Without it those two checks are skipped
               with a note.
  --levels     the level list (default DIR/levels/levels.json).
Exit status: 0 when clean, 1 with a list of faults (one a line, on standard output).

Faults found:
  a scene that loads with a warning; a Findable without a box collider, or whose name or
  hint has no text in a shipped language; a target under 48 px at the closest zoom on
  1280x720, or less than 60 % visible; two targets of one level with one name; a target
  count outside the level kind's range; a script event calling an operation its target's
  type lacks; a Sound whose name has no clip in the scene's SoundResources; an ambient source
  without a clip; a path of zero length; a camera view (landscape or portrait, any allowed
  pan and zoom) that shows no art; a sprite reference to missing art; a level without its
  thumbnail (content/thumbnails/<Level>.png)."""

import json
import math
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

# The fairness rule and the camera's limits on a desktop screen.
FAIR_SCREEN_H = 720
FAIR_MIN_PX = 48
FAIR_VISIBLE = 0.60
CLOSEST_ORTHO = 1.8       # smallest half view height a player can zoom to
FARTHEST_ORTHO = 8.0      # largest, times the camera's maxZoomMultiplier
ASPECTS = {"landscape": 16 / 9, "portrait": 9 / 16}
TARGET_RANGE = {"tutorial": (5, 8), "regular": (10, 16), "challenge": (0, 0)}
SPRITE_FIELDS = ("sprite", "pressedSprite")


class Affine:
    """2D transform x' = a x + b y + tx, y' = c x + d y + ty."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, tx=0.0, ty=0.0):
        self.m = (a, b, c, d, tx, ty)

    @staticmethod
    def of(obj):
        pos = obj.get("position", [0, 0])
        rot = obj.get("rotation", 0)
        if isinstance(rot, list):
            rot = rot[2] if len(rot) > 2 else 0
        elif isinstance(rot, dict):
            q = rot.get("quat", [0, 0, 0, 1])
            rot = math.degrees(2 * math.atan2(q[2], q[3]))
        sc = obj.get("scale", 1)
        sx, sy = (sc, sc) if isinstance(sc, (int, float)) else (sc[0], sc[1])
        r = math.radians(rot)
        cs, sn = math.cos(r), math.sin(r)
        return Affine(cs * sx, -sn * sy, sn * sx, cs * sy, pos[0], pos[1])

    def __mul__(self, o):
        a, b, c, d, tx, ty = self.m
        e, f, g, h, ux, uy = o.m
        return Affine(a * e + b * g, a * f + b * h, c * e + d * g, c * f + d * h,
                      a * ux + b * uy + tx, c * ux + d * uy + ty)

    def apply(self, x, y):
        a, b, c, d, tx, ty = self.m
        return a * x + b * y + tx, c * x + d * y + ty


class Node:
    def __init__(self, data, path, world, parent):
        self.data = data
        self.path = path
        self.world = world
        self.parent = parent
        self.components = data.get("components", [])


def point_in_poly(x, y, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1 + 1e-12) + x1:
            inside = not inside
    return inside


class Art:
    """Sprite geometry from the sheets and sidecars: a local outline in world units about the
    pivot, or None when the art is missing."""

    def __init__(self, content):
        self.content = content
        self.cache = {}

    def _json(self, rel):
        if rel not in self.cache:
            p = os.path.join(self.content, rel)
            try:
                with open(p, encoding="utf-8") as f:
                    self.cache[rel] = json.load(f)
            except (OSError, ValueError):
                self.cache[rel] = None
        return self.cache[rel]

    def missing(self, ref):
        """A reason when the reference names no art, else None."""
        if not isinstance(ref, str) or not ref:
            return None
        path, _, name = ref.partition("#")
        if ".." in path.split("/") or path.startswith("/"):
            return f"sprite reference '{ref}' leaves the content folder"
        if not os.path.exists(os.path.join(self.content, path)):
            return f"sprite '{ref}': no file {path}"
        base, ext = os.path.splitext(path)
        if ext == ".png" and name:
            sheet = self._json(base + ".sheet.json")
            if sheet is None:
                return f"sprite '{ref}': no sheet {base}.sheet.json"
            if not any(s.get("name") == name for s in sheet.get("sprites", [])):
                return f"sprite '{ref}': the sheet has no sprite '{name}'"
        if ext == ".svg" and name:
            side = self._json(base + ".art.json")
            if side is not None and name in side.get("sprites", {}):
                return None
            with open(os.path.join(self.content, path), encoding="utf-8") as f:
                if f'id="{name}"' not in f.read():
                    return f"sprite '{ref}': the SVG has no element '{name}'"
        return None

    def outline(self, ref):
        path, _, name = ref.partition("#")
        base, ext = os.path.splitext(path)
        side = self._json(base + ".art.json")
        entry = side.get("sprites", {}).get(name) if side else None
        if ext == ".png":
            sheet = self._json(base + ".sheet.json")
            if not sheet:
                return None
            sp = next((s for s in sheet.get("sprites", []) if s.get("name") == name), None)
            if not sp:
                return None
            ppu = sp.get("ppu", sheet.get("pixelsPerUnit", 100))
            x0, y0, w, h = sp["rect"]
            px, py = sp.get("pivot", [0.5, 0.5])
            if entry and entry.get("outline"):
                scale = ppu / side.get("unitsPerWorldUnit", 100)
                return [((ux * scale - x0 - px * w) / ppu, ((h - (uy * scale - y0)) - py * h) / ppu)
                        for ux, uy in entry["outline"]]
            l, b = -px * w / ppu, -py * h / ppu
            return [(l, b), (l + w / ppu, b), (l + w / ppu, b + h / ppu), (l, b + h / ppu)]
        if ext == ".svg" and entry and entry.get("outline"):
            u = side.get("unitsPerWorldUnit", 100)
            xs = [p[0] for p in entry["outline"]]
            ys = [p[1] for p in entry["outline"]]
            bx0, by0, bx1, by1 = min(xs), min(ys), max(xs), max(ys)
            px, py = entry.get("pivot", [0.5, 0.5])
            bw, bh = bx1 - bx0, by1 - by0
            return [((x - bx0 - px * bw) / u, ((by1 - y) - py * bh) / u) for x, y in entry["outline"]]
        return None


class Checker:
    def __init__(self, content, vorrelund=None):
        self.content = content
        self.vorrelund = vorrelund
        self.faults = []
        self.notes = []
        self.art = Art(content)
        self.types = self._types() if vorrelund else None
        with open(os.path.join(content, "l10n", "languages.json"), encoding="utf-8") as f:
            self.langs = [l["code"] for l in json.load(f)["languages"]]
        self.texts = {}
        for code in self.langs:
            with open(os.path.join(content, "l10n", code + ".json"), encoding="utf-8") as f:
                self.texts[code] = json.load(f)
            # Area files under l10n/<code>/ add terms, as the game reads them.
            area_dir = os.path.join(content, "l10n", code)
            if os.path.isdir(area_dir):
                for name in sorted(os.listdir(area_dir)):
                    if name.endswith(".json"):
                        with open(os.path.join(area_dir, name), encoding="utf-8") as f:
                            for k, v in json.load(f).items():
                                self.texts[code].setdefault(k, v)
        self.layers = self._layers()
        with open(os.path.join(content, "scenes.json"), encoding="utf-8") as f:
            self.scene_paths = {s["name"]: s["path"] for s in json.load(f)["scenes"]}

    def _layers(self):
        try:
            with open(os.path.join(self.content, "render", "sorting-layers.json"), encoding="utf-8") as f:
                return {l["name"]: i for i, l in enumerate(json.load(f)["layers"])}
        except (OSError, ValueError, KeyError):
            return {"Default": 0}

    def _types(self):
        out = subprocess.run([self.vorrelund, "--list-types"], capture_output=True, text=True,
                             check=True).stdout
        return json.loads(out)

    def fault(self, scene, path, text):
        self.faults.append(f"{scene}: {path}: {text}" if path else f"{scene}: {text}")

    # ---------------------------------------------------------------- scene tree
    def load_tree(self, scene, rel):
        with open(os.path.join(self.content, rel), encoding="utf-8") as f:
            data = json.load(f)
        nodes, by_id = [], {}

        def walk(obj, parent, path_prefix, world):
            if "template" in obj:
                tpl = self.template(scene, obj["template"], path_prefix)
                merged = dict(tpl) if tpl else {}
                for k in ("name", "active", "position", "rotation", "scale"):
                    if k in obj:
                        merged[k] = obj[k]
                merged["id"] = obj.get("id")
                obj = merged
            name = obj.get("name", "")
            path = f"{path_prefix}/{name}" if path_prefix else name
            w = world * Affine.of(obj)
            n = Node(obj, path, w, parent)
            nodes.append(n)
            if "id" in obj and obj["id"] is not None:
                by_id[obj["id"]] = ("object", n, None)
            for c in n.components:
                if "id" in c:
                    by_id[c["id"]] = ("component", n, c)
            for ch in obj.get("children", []):
                walk(ch, n, path, w)

        for o in data.get("objects", []):
            walk(o, None, "", Affine())
        return nodes, by_id

    def template(self, scene, rel, where):
        try:
            with open(os.path.join(self.content, rel), encoding="utf-8") as f:
                objs = json.load(f).get("objects", [])
            return objs[0] if objs else None
        except (OSError, ValueError):
            self.fault(scene, where, f"template '{rel}' cannot be read")
            return None

    @staticmethod
    def comps(node, type_name):
        return [c for c in node.components if c.get("type") == type_name]

    # ---------------------------------------------------------------- checks
    def check_level(self, name, kind):
        rel = self.scene_paths.get(name)
        if rel is None:
            self.fault(name, "", "not in the scene list")
            return
        nodes, by_id = self.load_tree(name, rel)
        if self.vorrelund:
            self.check_load(name)
        self.check_sprites(name, nodes)
        sounds = self.check_sounds(name, nodes)
        self.check_events(name, nodes, by_id)
        self.check_ambient(name, nodes)
        self.check_paths(name, nodes)
        self.check_targets(name, kind, nodes)
        self.check_backdrop(name, nodes)
        if not os.path.exists(os.path.join(self.content, "thumbnails", name + ".png")):
            self.fault(name, "", f"no thumbnail thumbnails/{name}.png")
        return sounds

    def check_load(self, name):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "log.txt")
            r = subprocess.run([self.vorrelund, "--headless", "--scene", name, "--frames", "3",
                                "--content-dir", self.content, "--data-dir", os.path.join(tmp, "d"),
                                "--config-dir", os.path.join(tmp, "c"), "--log", log],
                               capture_output=True, text=True)
            lines = open(log, encoding="utf-8", errors="replace").read().splitlines() \
                if os.path.exists(log) else []
            bad = [l for l in lines if re.match(r"\s*(WARNING|ERROR)\b", l)]
            for l in bad:
                self.fault(name, "", f"loads with a warning: {l.strip()}")
            if r.returncode != 0 and not bad:
                self.fault(name, "", f"does not run headless (exit {r.returncode}): "
                                     f"{r.stderr.strip()[:200]}")

    def check_sprites(self, scene, nodes):
        for n in nodes:
            for c in n.components:
                for f in SPRITE_FIELDS:
                    why = self.art.missing(c.get(f))
                    if why:
                        self.fault(scene, n.path, why)

    def walk_values(self, value):
        if isinstance(value, dict):
            yield value
            for v in value.values():
                yield from self.walk_values(v)
        elif isinstance(value, list):
            for v in value:
                yield from self.walk_values(v)

    def check_sounds(self, scene, nodes):
        clips = []
        for n in nodes:
            for c in self.comps(n, "SoundResource"):
                for p in c.get("sounds", []):
                    if not os.path.exists(os.path.join(self.content, p)):
                        self.fault(scene, n.path, f"sound clip '{p}' does not exist")
                    clips.append(os.path.splitext(os.path.basename(p))[0].lower())
        groups = {re.sub(r"[0-9]+$", "", c) for c in clips}
        for n in nodes:
            for c in n.components:
                for k, v in c.items():
                    # A Sound record: name with playAny, or any record named for a sound.
                    named = isinstance(v, dict) and "sound" in k.lower() and "name" in v
                    for rec in self.walk_values(v):
                        if "name" in rec and ("playAny" in rec or (named and rec is v)):
                            nm = str(rec["name"])
                            if not nm:
                                continue
                            if nm.lower().startswith("placeholder"):
                                nm = nm[11:]
                                if nm and not nm[0].isalpha():
                                    nm = nm[1:]
                            if rec.get("playAny", True):
                                ok = re.sub(r"[0-9]+$", "", nm.lower()) in groups
                            else:
                                ok = nm.lower() in clips
                            if not ok:
                                self.fault(scene, n.path, f"{c.get('type')}.{k}: sound '{rec['name']}' "
                                                          "has no clip in any SoundResource of the scene")
        return clips

    def methods_of(self, type_name):
        out = set()
        t = self.types.get(type_name)
        while t:
            out.update(t["methods"])
            t = self.types.get(t["base"]) if t["base"] else None
        return out

    def check_events(self, scene, nodes, by_id):
        for n in nodes:
            for c in n.components:
                for k, v in c.items():
                    if not isinstance(v, list):
                        continue
                    for call in v:
                        if not (isinstance(call, dict) and "method" in call and "target" in call):
                            continue
                        ref = call["target"].get("ref") if isinstance(call["target"], dict) else None
                        hit = by_id.get(ref)
                        where = f"{c.get('type')}.{k}"
                        if hit is None:
                            self.fault(scene, n.path, f"{where}: calls {call['method']} on a missing "
                                                      f"object (ref {ref})")
                            continue
                        if self.types is None:
                            continue
                        kind, tn, tc = hit
                        if kind == "component":
                            have = self.methods_of(tc.get("type"))
                            owner = tc.get("type")
                        else:
                            have = self.methods_of("GameObject")
                            for oc in tn.components:
                                have |= self.methods_of(oc.get("type"))
                            owner = "the object " + tn.path
                        if call["method"] not in have:
                            self.fault(scene, n.path, f"{where}: calls {call['method']}, which "
                                                      f"{owner} does not have")

    def check_ambient(self, scene, nodes):
        for n in nodes:
            for c in n.components:
                t = c.get("type", "")
                if t == "AudioSource" and c.get("loop") and c.get("playOnAwake"):
                    clip = c.get("clip")
                    if not clip:
                        self.fault(scene, n.path, "ambient source without a clip")
                    elif not os.path.exists(os.path.join(self.content, clip)):
                        self.fault(scene, n.path, f"ambient source clip '{clip}' does not exist")
                elif t.startswith("Ambient") and t.endswith("Source"):
                    clips = [v for k, v in c.items() if "clip" in k.lower()]
                    flat = [x for v in clips for x in (v if isinstance(v, list) else [v]) if x]
                    if not flat:
                        self.fault(scene, n.path, f"{t} without a clip")

    def check_paths(self, scene, nodes):
        for n in nodes:
            for c in n.components:
                t = c.get("type", "")
                if not t.endswith("Path"):
                    continue
                pts = []
                for k in ("points", "nodes", "controlPoints", "waypoints"):
                    if isinstance(c.get(k), list):
                        pts = [p for p in c[k] if isinstance(p, list) and len(p) >= 2]
                        break
                length = sum(math.dist(pts[i][:2], pts[i + 1][:2]) for i in range(len(pts) - 1))
                if length <= 1e-6:
                    self.fault(scene, n.path, f"{t} has zero length")

    def sprites(self, nodes):
        """Every drawn sprite: (node, sorting key, world outline)."""
        out = []
        for n in nodes:
            if n.data.get("active", True) is False:
                continue
            for c in self.comps(n, "SpriteRenderer"):
                ref = c.get("sprite")
                if c.get("enabled", True) is False or not ref or self.art.missing(ref):
                    continue
                local = self.art.outline(ref)
                if not local:
                    continue
                flip = -1 if c.get("flipX") else 1
                poly = [n.world.apply(flip * x, y) for x, y in local]
                key = (self.layers.get(c.get("sortingLayerName", "Default"), 0), c.get("sortingOrder", 0))
                out.append((n, key, poly))
        return out

    def check_targets(self, scene, kind, nodes):
        targets = [n for n in nodes if self.comps(n, "Findable")
                   and self.comps(n, "Findable")[0].get("targetSet", "One") in ("One", 0)]
        lo, hi = TARGET_RANGE[kind]
        if not lo <= len(targets) <= hi:
            self.fault(scene, "", f"{len(targets)} targets; a {kind} level has {lo} to {hi}")
        seen = {}
        drawn = self.sprites(nodes)
        px_per_unit = FAIR_SCREEN_H / (2 * CLOSEST_ORTHO)
        for n in targets:
            name = n.data.get("name", "")
            low = name.lower()
            if low in seen:
                self.fault(scene, n.path, f"a second target named '{name}' (first: {seen[low]})")
            else:
                seen[low] = n.path
            key = f"Targets/{scene.lower()}-{low}"
            for code in self.langs:
                for prop, what in (("name", "name"), ("description", "hint")):
                    if not str(self.texts[code].get(f"{key}-{prop}", "")).strip():
                        self.fault(scene, n.path, f"no {what} in '{code}' ({key}-{prop})")
            boxes = self.comps(n, "BoxCollider2D")
            if not boxes:
                self.fault(scene, n.path, "Findable without a BoxCollider2D: it cannot be tapped")
                continue
            b = boxes[0]
            sx, sy = b.get("size", [1, 1])
            ox, oy = b.get("offset", [0, 0])
            corners = [n.world.apply(ox + dx * sx / 2, oy + dy * sy / 2) for dx, dy in
                       ((-1, -1), (1, -1), (1, 1), (-1, 1))]
            w = max(p[0] for p in corners) - min(p[0] for p in corners)
            h = max(p[1] for p in corners) - min(p[1] for p in corners)
            if max(w, h) * px_per_unit < FAIR_MIN_PX:
                self.fault(scene, n.path, f"too small: {max(w, h) * px_per_unit:.0f} px at the closest "
                                          f"zoom on 1280x720 (at least {FAIR_MIN_PX})")
            self.check_visible(scene, n, drawn)

    def check_visible(self, scene, target, drawn):
        own = [d for d in drawn if d[0] is target]
        if not own:
            return
        key = max(d[1] for d in own)
        poly = own[0][2]
        front = [d[2] for d in drawn if d[1] > key and d[0] is not target
                 and not self.is_inside(d[0], target)]
        xs, ys = [p[0] for p in poly], [p[1] for p in poly]
        inside = covered = 0
        steps = 14
        for i in range(steps):
            for j in range(steps):
                x = min(xs) + (max(xs) - min(xs)) * (i + 0.5) / steps
                y = min(ys) + (max(ys) - min(ys)) * (j + 0.5) / steps
                if not point_in_poly(x, y, poly):
                    continue
                inside += 1
                if any(point_in_poly(x, y, f) for f in front):
                    covered += 1
        if inside and (inside - covered) / inside < FAIR_VISIBLE:
            self.fault(scene, target.path, f"only {100 * (inside - covered) / inside:.0f} % visible "
                                           f"(at least {FAIR_VISIBLE * 100:.0f} %)")

    @staticmethod
    def is_inside(node, target):
        p = node.parent
        while p:
            if p is target:
                return True
            p = p.parent
        return False

    def check_backdrop(self, scene, nodes):
        cams = [(n, c) for n in nodes for c in self.comps(n, "CameraControls")]
        if not cams:
            return
        n, cc = cams[0]
        sb = cc.get("spriteBounds", {})
        cx, cy = sb.get("center", [0, 0])[:2]
        bw, bh = sb.get("size", [0, 0])[:2]
        far = FARTHEST_ORTHO * cc.get("maxZoomMultiplier", 1)
        polys = [d[2] for d in self.sprites(nodes)]
        for label, aspect in ASPECTS.items():
            # The most a player sees: the bounds, or the farthest view where it is larger.
            vw, vh = max(bw, 2 * far * aspect), max(bh, 2 * far)
            vw = max(bw, min(vw, 2 * far * aspect))
            vh = max(bh, min(vh, 2 * far))
            empty = []
            steps = 24
            for i in range(steps + 1):
                for j in range(steps + 1):
                    x = cx - vw / 2 + vw * i / steps
                    y = cy - vh / 2 + vh * j / steps
                    if not any(point_in_poly(x, y, p) for p in polys):
                        empty.append((round(x, 1), round(y, 1)))
            if empty:
                self.fault(scene, n.path, f"empty backdrop in {label} views: no art at "
                                          f"{len(empty)} places, first {empty[0]}")

    def run(self, levels):
        for lv in levels:
            if lv.get("placeholder"):
                self.notes.append(f"{lv['name']}: placeholder, not made yet")
                continue
            self.check_level(lv["name"], lv["kind"])
        return self.faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    content, vorrelund, levels_file, only = here, None, None, []
    it = iter(argv)
    for a in it:
        if a in ("--content", "--vorrelund", "--levels"):
            v = next(it, None)
            if not v:
                print(f"check_content: {a} needs a value", file=sys.stderr)
                return 2
            if a == "--content":
                content = v
            elif a == "--vorrelund":
                vorrelund = v
            else:
                levels_file = v
        elif a.startswith("--"):
            print(f"check_content: unknown option {a}", file=sys.stderr)
            return 2
        else:
            only.append(a)
    levels_file = levels_file or os.path.join(content, "levels", "levels.json")
    with open(levels_file, encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    if only:
        levels = [dict(l, placeholder=False) for l in levels if l["name"] in only]
    checker = Checker(content, vorrelund)
    if not vorrelund:
        checker.notes.append("no --vorrelund: load warnings and script-event operations not checked")
    faults = checker.run(levels)
    for note in checker.notes:
        print("note: " + note, file=sys.stderr)
    for f in faults:
        print(f)
    checked = sum(1 for l in levels if not l.get("placeholder"))
    print(f"check_content: {checked} levels checked, {len(faults)} faults", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
