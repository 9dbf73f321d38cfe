#!/usr/bin/env python3
"""Writes the city demo level, scenes/demo-city.json: cars on a Bezier road, a bus that stops
at its stop on request, a traffic jam driven by a light, a box machine, a pond with waves and
a rain cloud. Run from anywhere; the art comes from content/art/make_city_art.py."""
import json
import math
import os

from scene_objects import call, obj  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "art/city/city.svg#"
WHITE = "art/demo.png#White"

_ids = [1000]


def nid():
    _ids[0] += 1
    return _ids[0]


def sprite(name, order=0, layer=None, color=None, flip=False):
    r = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if layer:
        r["sortingLayerName"] = layer
    if color:
        r["color"] = color
    if flip:
        r["flipX"] = True
    return r






def bezier(p, t):
    u = 1 - t
    return [u ** 3 * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] + t ** 3 * p[3][k]
            for k in range(2)]


def road(name, points, y_offset_order):
    """Road tiles laid along a chain of cubic curves (points in world space)."""
    tiles = []
    curves = (len(points) - 1) // 3
    steps = 14
    for ci in range(curves):
        p = points[3 * ci:3 * ci + 4]
        for k in range(steps):
            a = bezier(p, k / steps)
            b = bezier(p, (k + 1) / steps)
            ang = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
            mid = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            tiles.append(obj("Tile", mid, [sprite(ART + "Road", y_offset_order)],
                             scale=[length + 0.06, 0.9, 1], rotation=ang))
    return obj(name, [0, 0], children=tiles)


def main():
    objects = []
    # Camera, interaction, sounds, fade: as in the other demo levels.
    objects.append({"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                    "components": [
                        {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#8fc8f0"},
                        {"type": "AudioListener"},
                        {"type": "CameraControls", "spriteBounds": {"center": [0, 0, 0],
                                                                    "size": [20, 11, 0]}}]})
    objects.append({"name": "ScreenFade", "components": [{"type": "ScreenFade"}]})
    objects.append({"name": "Interaction", "components": [
        {"type": "InteractionManager", "tapSmoke": "templates/TapSmoke.json"}]})
    objects.append({"name": "Sounds", "components": [{
        "type": "SoundResource", "mixer": "audio/mixer.json",
        "sounds": ["audio/sounds/Tap.wav", "audio/sounds/Error.wav", "audio/sounds/Pop.wav",
                   "audio/sounds/Click.wav"]}]})

    # Backdrop: sky, houses, pavements.
    back = [obj("Sky", [0, 2], [sprite("art/demo.png#Sky", 0, "Background")], scale=[10, 10, 1])]
    for i, x in enumerate((-8.2, -6.1, -4.0, 7.9)):
        back.append(obj("House", [x, 1.7], [sprite(ART + "House", 2, "Background")],
                        scale=[1.05 + 0.1 * (i % 2), 1.0 + 0.15 * (i % 3), 1]))
    back.append(obj("Grass", [0, 0.9], [sprite(WHITE, 4, "Background", "#6fb04c")],
                    scale=[60, 4.3, 1]))
    back.append(obj("Pavement", [0, -3.0], [sprite(WHITE, 3, "Background", "#b9b4ab")],
                    scale=[60, 16, 1]))
    back.append(obj("Street", [0, -0.95], [sprite(WHITE, 5, "Background", "#4a4a52")],
                    scale=[60, 1.6, 1]))
    back.append(obj("Lane", [0, -2.55], [sprite(WHITE, 5, "Background", "#55555e")],
                    scale=[60, 1.4, 1]))
    objects.append(obj("Backdrop", [0, 0], children=back))

    # Cars on two Bezier lanes across the grass, one each way; each loops back to its start.
    east = [[-10, 0.3, 0], [-6, 1.6, 0], [-3, -0.2, 0], [0, 0.7, 0],
            [3, 1.6, 0], [6, -0.1, 0], [10, 0.9, 0]]
    west = [[10, 1.3, 0], [6, 0.3, 0], [3, 2.0, 0], [0, 1.1, 0],
            [-3, 0.2, 0], [-6, 2.0, 0], [-10, 0.7, 0]]
    objects.append(road("Road East", east, 6))
    objects.append(road("Road West", west, 6))
    for lane, pts, cars in (("East", east, ("Car_Red",)), ("West", west, ("Car_Yellow",))):
        pid = nid()
        objects.append(obj("Bezier " + lane, [0, 0], [{"type": "BezierPath", "id": pid,
                                                       "points": pts}]))
        for name in cars:
            vid = nid()
            # Side-view cars face +x (west-bound ones are mirrored); turned a quarter before
            # they start, so that facing the way of travel keeps them upright.
            comps = [sprite(ART + name, 20, "Characters", flip=(lane == "West")),
                     {"type": "VehicleBezier", "id": vid, "path": {"ref": pid},
                      "isDriving": True, "pathDuration": 9 if lane == "East" else 11,
                      "followRotation": True,
                      "onEnd": [call(vid, "SetPositionOnBezier", 0.0),
                                call(vid, "ToggleDriving", True)]}]
            objects.append(obj(name + " " + lane, pts[0][:2], comps, scale=0.9,
                               rotation=90 if lane == "East" else 270))

    # The bus: a chain of two paths along the street (left half, then right half), stopping at
    # the end of the left half when its stop was tapped.
    p0, p1, chain = nid(), nid(), nid()
    objects.append(obj("Bus Path Right", [0, -1.0], [
        {"type": "LinePath", "id": p0, "lowerPoint": [0, 0], "higherPoint": [10.5, 0]}]))
    objects.append(obj("Bus Path Left", [0, -1.0], [
        {"type": "LinePath", "id": p1, "lowerPoint": [-10.5, 0], "higherPoint": [0, 0]}]))
    objects.append(obj("Bus Route", [0, -1.0], [
        {"type": "MultiLinePath", "id": chain, "linePaths": [{"ref": p0}, {"ref": p1}]}]))
    bus = nid()
    objects.append(obj("Bus", [-6.0, -0.75], [
        sprite(ART + "Bus", 30, "Characters"),
        {"type": "StoppableVehicle", "id": bus, "multiLinePath": {"ref": chain}, "speed": 2.2,
         "timeToAccelerate": 0.6, "pauseAtEnd": True, "maxPauseTime": 2}], scale=0.9))
    objects.append(obj("Bus Stop", [1.9, -0.55], [
        sprite(ART + "Stop", 31, "Characters"),
        {"type": "BoxCollider2D", "size": [0.6, 1.5], "offset": [0, 0.75]},
        # One tap calls the bus in; a tap while it waits sends it on.
        {"type": "TriggerButton",
         "OnButtonPress": [call(bus, "StopMovingAtEndOfPath"), call(bus, "StartMoving")]}],
        scale=1.0))

    # The traffic jam in the lower lane: the light drives the front car on each tap.
    jam = nid()
    cars = []
    for i, (name, x) in enumerate((("Car_Green", -1.5), ("Car_Blue", -3.2), ("Car_Red", -4.9),
                                   ("Car_Yellow", -6.6))):
        cars.append(obj(name, [x, -2.45], [sprite(ART + name, 40, "Characters")],
                        scale=[0.95, 0.95, 1]))
    objects.append(obj("Jam", [0, 0], [
        {"type": "TrafficJam", "id": jam, "redPointInWorldSpace": [-10.55, -2.45],
         "greenPointInWorldSpace": [-0.5, -2.45], "speed": 3}], children=cars))
    objects.append(obj("Jam Light", [0.2, -2.2], [
        sprite(ART + "Light", 41, "Characters"),
        {"type": "BoxCollider2D", "size": [0.6, 1.0]},
        {"type": "TriggerButton", "OnButtonPress": [call(jam, "DriveNextVehicle")]}],
        scale=1.1))

    # The box machine: the machine makes a box on a tap, a belt carries it to a switch that
    # sends it on to one of two bins (tap the arrow to turn it).
    creator, belt, switch, belt_a, belt_b, bin_a, bin_b = (nid() for _ in range(7))
    arrow = nid()
    box = nid()
    y = -3.9
    objects.append(obj("Box Template", [9, 9], [sprite(ART + "Box", 60, "Characters")],
                       oid=box))
    objects.append(obj("Machine", [1.6, y + 0.35], [
        sprite(ART + "Machine", 55, "Characters"),
        {"type": "BoxCollider2D", "size": [1.2, 1.2]},
        {"type": "Creator", "id": creator, "objectToCreate": {"ref": box},
         "objectToAttachTo": {"ref": belt}, "createPosition": [0.7, -0.15], "maxObjectCount": 6,
         "cooldown": 0.4},
        {"type": "TriggerButton", "OnButtonPress": [call(creator, "CreateObject")]}]))
    # Two boxes already on the belt when the level opens.
    loaded = []
    for k, x in enumerate((2.9, 3.9)):
        bid = nid()
        objects.append(obj("Box %d" % k, [x, y + 0.2], [sprite(ART + "Box", 60, "Characters")],
                           oid=bid))
        loaded.append({"ref": bid})
    objects.append(obj("Belt", [2.3, y + 0.2], [
        {"type": "AttachableConveyor", "id": belt, "speed": 1.0, "redPoint": [0, 0],
         "greenPoint": [2.7, 0], "attachableAfterGreen": {"ref": switch}, "load": loaded}],
        children=[obj("Belt Piece", [0.15 + 0.5 * k, -0.22], [sprite(ART + "Belt", 50, "Characters")],
                      scale=[0.55, 1, 1]) for k in range(6)]))
    objects.append(obj("Switch", [5.25, y + 0.2], [
        sprite(WHITE, 51, "Characters", "#30343a"),
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "AttachableRedirector", "id": switch, "arrowRenderer": {"ref": arrow},
         "directions": [{"arrow": ART + "Arrow_Right", "attachingObject": {"ref": belt_a}},
                        {"arrow": ART + "Arrow_Down", "attachingObject": {"ref": belt_b}}]},
        {"type": "TriggerButton", "OnButtonPress": [call(switch, "ToggleDirection")]}],
        children=[{"name": "Arrow", "position": [0, 0, 0], "scale": [0.9, 0.9, 1],
                   "components": [dict(sprite(ART + "Arrow_Right", 52, "Characters"),
                                       id=arrow)]}],
        scale=[0.7, 0.7, 1]))
    objects.append(obj("Belt East", [5.6, y + 0.2], [
        {"type": "AttachableConveyor", "id": belt_a, "speed": 1.0, "redPoint": [0, 0],
         "greenPoint": [2.1, 0], "attachableAfterGreen": {"ref": bin_a}}],
        children=[obj("Belt Piece", [0.1 + 0.5 * k, -0.22], [sprite(ART + "Belt", 50, "Characters")],
                      scale=[0.55, 1, 1]) for k in range(5)]))
    objects.append(obj("Belt South", [5.25, y - 0.2], [
        {"type": "AttachableConveyor", "id": belt_b, "speed": 0.8, "redPoint": [0, 0],
         "greenPoint": [0, -0.75], "attachableAfterGreen": {"ref": bin_b}}]))
    objects.append(obj("Bin East", [8.1, y + 0.25], [
        sprite(ART + "Bin", 45, "Characters"),
        {"type": "AttachableDestroy", "id": bin_a, "creatorsToNotify": [{"ref": creator}]}]))
    objects.append(obj("Bin South", [5.25, y - 1.0], [
        sprite(ART + "Bin", 45, "Characters"),
        {"type": "AttachableDestroy", "id": bin_b, "creatorsToNotify": [{"ref": creator}]}],
        scale=0.8))
    # Pond with waves, right of the houses.
    waves = []
    for k, (wx, wy) in enumerate(((4.2, 3.0), (5.0, 3.3), (5.8, 2.9), (6.4, 3.2), (4.8, 2.7))):
        waves.append(obj("Wave %d" % k, [wx, wy], [
            sprite(ART + "Wave_0", 11, "Background"),
            {"type": "SpriteSwapAnimator", "framesPerSecond": 4, "randomTimeOffset": False,
             "frames": [ART + "Wave_0", ART + "Wave_1", ART + "Wave_2"]}]))
    objects.append(obj("Pond", [5.3, 3.0], [sprite(ART + "Pond", 10, "Background")],
                       scale=[1.3, 1.3, 1]))
    objects.append(obj("Waves", [0, 0], [{"type": "WaterWaves", "radius": 0.25,
                                          "maxTimeBetweenLoops": 1.5}], children=waves))
    # Rain from a cloud over the houses on the left.
    # Drops are placed relative to the cloud; they leave it when the level starts.
    drops = [obj("Drop", [-0.9 + 0.23 * k, -0.4 - (k * 0.37) % 1.6], [
        sprite(ART + "Drop", 12, "Background")]) for k in range(9)]
    objects.append(obj("Rain Cloud", [-5.0, 4.2], [
        sprite(ART + "Cloud", 13, "Background"),
        {"type": "RainCloud", "fallSpeed": -2.2, "spawnHeight": -0.3, "destroyHeight": -2.0}],
        children=drops))

    with open(os.path.join(HERE, "demo-city.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
