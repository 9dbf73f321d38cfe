#!/usr/bin/env python3
"""Writes the living forest demo level, scenes/demo-forest-life.json: a clearing among trees
with more than sixty inhabitants who walk their paths, pause, turn, swim in a pond, follow a
chain of paths round a camp and pass in front of and behind the trees, and a hiker at a
junction whom the signposts send up the hill or along the river.

Everything is placed from a fixed seed, so the file only changes when this script does. Two
walkers at the oak near the middle ("Oak Behind", "Oak Front") never pause: the window test
checks in real pixels that one passes behind the oak above its base and one in front below.

Run: python3 content/scenes/make_demo_forest_life.py
"""
import json
import os

import scene_objects  # noqa: E402
from scene_objects import call  # noqa: E402
import random

HERE = os.path.dirname(os.path.abspath(__file__))
FOREST = "art/forest/props.svg#"
ANIMALS = "art/forest/animals.svg#"
PARTS = "art/characters/figure-parts.svg#"
WHITE = "art/demo.png#White"

CONTENT = os.path.dirname(HERE)

# Half the view: the camera's orthographic size and its width at 16:9.
HALF_H = 8.5
HALF_W = HALF_H * 16 / 9

_ids = [1000]


def nid():
    _ids[0] += 1
    return _ids[0]


def sprite(name, order=0, layer="Characters", color=None, flip=False):
    r = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order,
         "sortingLayerName": layer}
    if color:
        r["color"] = color
    if flip:
        r["flipX"] = True
    return r


def obj(name, pos, comps=(), children=(), scale=None, oid=None):
    return scene_objects.obj(name, pos, comps, children, scale=scale, oid=oid, digits=3)




def line_path(objects, name, at, lower, higher):
    """A line path object at `at` (ends relative to it); returns its component id."""
    pid = nid()
    objects.append(obj(name, at, [{"type": "LinePath", "id": pid, "lowerPoint": list(lower),
                                   "higherPoint": list(higher)}]))
    return pid


def scenery(name, art, pos, scale=1.0, flip=False):
    """A prop that sorts by its base like the inhabitants do."""
    return obj(name, pos, [sprite(FOREST + art, 0, flip=flip), {"type": "SortWhileMoving"}],
               scale=[scale, scale, 1])


def _template():
    with open(os.path.join(CONTENT, "templates", "Character.json")) as f:
        return json.load(f)["objects"][0]


TEMPLATE = _template()


def _shift_ids(j, by):
    if isinstance(j, dict):
        if set(j) == {"ref"} and isinstance(j["ref"], int):
            return {"ref": j["ref"] + by}
        return {k: (v + by if k == "id" and isinstance(v, int) else _shift_ids(v, by))
                for k, v in j.items()}
    if isinstance(j, list):
        return [_shift_ids(e, by) for e in j]
    return j


def figure(rng, name, pos, mover, look=None):
    """The six-part figure with parts dealt from the pools and `mover` added to it. It is
    written out in full from the template: a template placement takes no components."""
    look = look or {}
    head = look.get("head", rng.randrange(12))
    body = look.get("body", rng.randrange(12))
    arms = look.get("arms", rng.randrange(6))
    legs = look.get("legs", rng.randrange(6))
    sprites = {"head": f"head_{head:02d}", "body": f"body_{body:02d}",
               "armL": f"armDown_{arms:02d}", "armR": f"armDown_{arms:02d}",
               "legL": f"leg_{legs:02d}", "legR": f"leg_{legs:02d}"}
    o = _shift_ids(TEMPLATE, nid() * 100)
    o["name"] = name
    o["position"] = [round(pos[0], 3), round(pos[1], 3), 0]
    fields = {"head": "head", "body": "body", "armL": "armL", "armR": "armR", "legL": "legL",
              "legR": "legR"}
    character = next(c for c in o["components"] if c["type"] == "Character")
    by_id = {c["components"][0]["id"]: c["components"][0] for c in o["children"]}
    for part, field in fields.items():
        by_id[character[field]["ref"]]["sprite"] = PARTS + sprites[part]
    o["components"].append(mover)
    return o


def walker(path, speed, **fields):
    w = {"type": "CharacterWalker", "path": {"ref": path}, "speed": speed}
    w.update(fields)
    return w


def main():
    rng = random.Random(1616)
    objects = []
    objects.append({"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                    "components": [
                        {"type": "Camera", "orthographicSize": HALF_H,
                         "backgroundColor": "#bfe1f2"},
                        {"type": "AudioListener"},
                        {"type": "CameraControls", "spriteBounds": {
                            "center": [0, 0, 0], "size": [2 * HALF_W, 2 * HALF_H, 0]}}]})
    objects.append({"name": "ScreenFade", "components": [{"type": "ScreenFade"}]})
    objects.append({"name": "Interaction", "components": [
        {"type": "InteractionManager", "tapSmoke": "templates/TapSmoke.json"}]})
    objects.append({"name": "Sounds", "components": [{
        "type": "SoundResource", "mixer": "audio/mixer.json",
        "sounds": ["audio/sounds/Tap.wav", "audio/sounds/Error.wav", "audio/sounds/Pop.wav",
                   "audio/sounds/Click.wav"]}]})

    # Backdrop: sky, far hills, a meadow, the river along the bottom and the pond.
    back = [obj("Sky", [0, 4.2], [sprite(FOREST + "Sky1", 0, "Background")],
                scale=[11, 3.2, 1]),
            obj("Hills", [-2, 3.3], [sprite(FOREST + "Hills2", 1, "Background")],
                scale=[1.6, 1.3, 1]),
            # The white square is half a unit wide.
            obj("Meadow", [0, -3.1], [sprite(WHITE, 2, "Background", "#9cc772")],
                scale=[66, 22, 1]),
            obj("Path Earth", [0, -0.42], [sprite(WHITE, 3, "Background", "#d8c18f")],
                scale=[66, 0.6, 1]),
            obj("River", [-2.5, -8.6], [sprite(FOREST + "River2", 4, "Background")],
                scale=[3.0, 1.2, 1]),
            obj("Pond", [9.5, -6.6], [sprite(FOREST + "River1", 4, "Background")],
                scale=[0.95, 2.0, 1])]
    for i in range(26):
        back.append(obj("Grass", [rng.uniform(-HALF_W, HALF_W), rng.uniform(-7, 2.5)],
                        [sprite(FOREST + "Grass%d" % (1 + i % 3), 5, "Background")],
                        scale=[0.8, 0.8, 1]))
    for i, (x, y) in enumerate(((7.0, -5.0), (10.8, -5.7), (9.0, -6.6), (12.0, -4.9))):
        back.append(obj("Lily", [x, y], [sprite(ANIMALS + "Lily", 6, "Background")],
                        scale=[0.6, 0.6, 1]))
    objects.append(obj("Backdrop", [0, 0], children=back))

    # Trees and props, each sorting by its base: the forest rows at the back, trees among
    # the lanes in the middle, bushes and rocks at the front.
    trees = ["Conifer1", "Conifer2", "Conifer3", "Broadleaf1", "Broadleaf2", "Broadleaf3",
             "Palm1", "Palm2"]
    props = []
    for i in range(11):  # the forest's edge, far back
        props.append(scenery("Edge Tree", trees[i % 6], [-14 + i * 2.8 + rng.uniform(-0.4, 0.4),
                                                         2.3 + rng.uniform(-0.2, 0.3)],
                             0.85 + rng.uniform(0, 0.15), flip=i % 2 == 1))
    middle = [(-9.5, 0.6), (-5.8, -1.4), (-0.8, 0.9), (3.6, -1.2), (7.8, 0.5), (12.0, -1.6),
              (-12.2, -3.6), (-7.2, -4.6), (1.0, -4.1), (5.8, -3.4), (-2.6, -6.2), (3.4, -7.0)]
    for i, (x, y) in enumerate(middle):
        props.append(scenery("Tree", trees[(i * 3) % len(trees)], [x, y], 0.8, flip=i % 2 == 0))
    props.append(scenery("Oak", "Broadleaf1", [-3.0, -2.6], 0.8))
    for i, (art, x, y) in enumerate((("Tent1", -12.0, 0.9), ("Tent2", 10.5, 1.6),
                                     ("Hut1", 14.0, -3.0), ("Fence1", -1.6, -0.9),
                                     ("Bush1", -8.6, -7.2), ("Bush2", 6.6, -7.8),
                                     ("Rock1", -13.6, -6.8), ("Rock2", 0.8, -7.7),
                                     ("Log1", -10.2, -2.0), ("Barrel1", 11.2, 0.9),
                                     ("Crate1", 11.9, 0.7), ("Sign1", -14.2, -1.6),
                                     ("Fern1", 14.6, -7.6), ("Fern2", -5.0, -7.9))):
        props.append(scenery(art.rstrip("123"), art, [x, y], 0.85))
    objects.extend(props)

    count = 0

    # Strollers on horizontal lanes, back and forth with random pauses, passing the trees.
    lanes = [1.6, 0.3, -0.4, -1.0, -1.9, -2.9, -3.8, -4.9, -5.8, -6.9]
    for li, y in enumerate(lanes):
        x0 = -HALF_W + 1.0 + rng.uniform(0, 2)
        x1 = HALF_W - 1.0 - rng.uniform(0, 2)
        if y < -4.2:
            x1 = min(x1, 4.4)  # the pond's shore
        pid = line_path(objects, "Lane %d" % li, [0, y], [x0, 0], [x1, 0])
        for k in range(4 if li % 3 else 3):
            x = rng.uniform(x0 + 0.5, x1 - 0.5)
            speed = rng.choice((-1, 1)) * rng.uniform(0.45, 0.9)
            objects.append(figure(rng, "Stroller %d.%d" % (li, k), [x, y], walker(
                pid, round(speed, 2), minTimeUntilPause=round(rng.uniform(2, 5), 1),
                maxTimeUntilPause=round(rng.uniform(6, 12), 1))))
            count += 1

    # Walkers going up and down between the trees: back to the viewer going up.
    for i, x in enumerate((-11.0, -8.0, -4.2, -2.2, 2.0, 4.9, 9.1, 13.2)):
        y0, y1 = -7.2 + rng.uniform(0, 0.8), 1.2 + rng.uniform(0, 0.6)
        pid = line_path(objects, "Track %d" % i, [x, 0], [0, y0], [0, y1])
        for k in range(2):
            y = rng.uniform(y0 + 0.5, y1 - 0.5)
            speed = rng.choice((-1, 1)) * rng.uniform(0.4, 0.7)
            objects.append(figure(rng, "Climber %d.%d" % (i, k), [x, y],
                                  walker(pid, round(speed, 2),
                                         randomDirectionAfterPause=k == 0)))
            count += 1

    # Runners along the river who come round again at the other side.
    pid = line_path(objects, "Riverside", [0, -7.6], [-HALF_W - 1, 0], [5.5, 0])
    for k in range(3):
        objects.append(figure(rng, "Runner %d" % k, [-12 + 6 * k, -7.6], walker(
            pid, 1.3 + 0.2 * k, walkBackAndForth=False, teleportBack=True,
            pauseAtRandom=False)))
        count += 1

    # A round of the camp: a chain of two paths walked from higher to lower points.
    east = line_path(objects, "Camp East", [0, 0.95], [-10.2, 0], [-6.5, 0])
    west = line_path(objects, "Camp West", [0, 0.95], [-13.8, 0], [-10.2, 0])
    chain = nid()
    objects.append(obj("Camp Round", [0, 0.95], [
        {"type": "MultiLinePath", "id": chain, "linePaths": [{"ref": east}, {"ref": west}]}]))
    for k in range(3):
        w = walker(east, -0.6, pauseAtRandom=False, multiLinePath={"ref": chain})
        w["type"] = "CharacterWalkerMultipath"
        objects.append(figure(rng, "Camper %d" % k, [-7.0 - 1.1 * k, 0.95], w))
        count += 1

    # Swimmers in the pond, to and fro; only heads and arms show.
    for k in range(6):
        x = 7.6 + 0.75 * k + rng.uniform(-0.2, 0.2)
        y0, y1 = -6.7, -4.9 + rng.uniform(-0.2, 0.1)
        pid = line_path(objects, "Lane In The Pond %d" % k, [x, 0], [0, y0], [0, y1])
        objects.append(figure(rng, "Swimmer %d" % k, [x, rng.uniform(y0 + 0.3, y1 - 0.3)],
                              {"type": "CharacterSwimmer", "path": {"ref": pid},
                               "speed": round(rng.uniform(0.25, 0.45), 2)}))
        count += 1
    # Ducks paddle along the pond's length without a figure of their own.
    for k in range(2):
        y = -5.3 - 1.0 * k
        pid = line_path(objects, "Duck Lane %d" % k, [0, y], [6.0, 0], [12.2, 0])
        objects.append(obj("Duck %d" % k, [8 + 2 * k, y], [
            sprite(ANIMALS + "Duck", 0, flip=k == 1), {"type": "SortWhileMoving"},
            {"type": "CharacterSwimmer", "path": {"ref": pid}, "speed": 0.3}],
            scale=[0.55, 0.55, 1]))

    # Standing folk: on the spot, on the spot walking (a treadmill of a game) and the like.
    for k, (x, y) in enumerate(((-12.4, -0.6), (12.8, 0.2), (-6.4, -6.2), (4.2, -5.6))):
        objects.append(figure(rng, "Marcher %d" % k, [x, y], {
            "type": "CharacterFakeWalk", "walkingRight": k % 2 == 0, "speed": 0.3}))
        count += 1

    # The two at the oak: deterministic, never pausing; one lane above its base, one below.
    for name, y, x in (("Oak Behind", -2.2, -4.3), ("Oak Front", -3.2, -5.5)):
        pid = line_path(objects, name + " Lane", [0, y], [-6.0, 0], [0.0, 0])
        objects.append(figure(rng, name, [x, y], walker(pid, 0.75, pauseAtRandom=False),
                              {"head": 3, "body": 0, "arms": 0, "legs": 0}))
        count += 1

    # The hiker at the junction: the signposts choose the way up the hill or along the river.
    jx, jy = 1.0, -2.4
    lead = line_path(objects, "Hike Lead", [jx, jy], [-4.0, 0], [0, 0])
    up = line_path(objects, "Hike Up", [jx, jy], [0, 0], [0, 3.4])
    along = line_path(objects, "Hike Along", [jx, jy], [0, 0], [5.0, 0])
    junction, top, far = nid(), nid(), nid()
    objects.append(obj("Junction", [jx, jy], [
        {"type": "LinePathSelector", "id": junction, "linePathsInOrder": [
            {"ref": lead}, {"ref": up}, {"ref": along}]}]))
    # At each far end a helper sends the hiker straight back to wait at the junction.
    for sid, name, path in ((top, "Hilltop", up), (far, "Riverbend", along)):
        hid = nid()
        objects.append(obj(name, [jx, jy], [
            {"type": "LinePathSelector", "id": sid, "linePathsInOrder": [{"ref": path}],
             "onWait": [call(hid, "SetNextSelector")]},
            {"type": "LinePathSelectorHelper", "id": hid, "currentSelector": {"ref": sid},
             "nextSelector": {"ref": junction}, "nextPath": {"ref": path}}]))
    for name, pos, nxt, path in (("Signpost Up", [jx - 0.7, jy + 1.0], top, up),
                                 ("Signpost Along", [jx + 1.1, jy - 0.35], far, along)):
        objects.append(obj(name, pos, [
            {"type": "BoxCollider2D", "size": [1.4, 2.2], "offset": [0, 1.0]},
            sprite(FOREST + "Sign2", 0), {"type": "SortWhileMoving"},
            {"type": "TriggerLinePathSelection", "currentSelector": {"ref": junction},
             "nextSelector": {"ref": nxt}, "nextPath": {"ref": path}},
            {"type": "TriggerSoundQuickTap", "soundOnQuickTap": {"name": "Click"}}],
            scale=[0.6, 0.6, 1]))
    hiker = walker(lead, 0.6, pauseAtRandom=False, walkBackAndForth=False,
                   currentSelector={"ref": junction})
    hiker["type"] = "CharacterWalkerRedirectable"
    objects.append(figure(rng, "Hiker", [jx - 3.0, jy], hiker))
    count += 1

    assert count >= 60, count
    with open(os.path.join(HERE, "demo-forest-life.json"), "w") as f:
        # One object a line: the figures are written out in full, so the file is large.
        f.write("{\"objects\": [\n")
        f.write(",\n".join(json.dumps(o, separators=(",", ":")) for o in objects))
        f.write("\n]}")
        f.write("\n")
    print("demo-forest-life.json: %d inhabitants" % count)


if __name__ == "__main__":
    main()
