#!/usr/bin/env python3
"""Writes the character animation clips (one JSON clip per row of the character animation
table) and the character template that plays them.

A figure has six parts, each a direct child of the character object, posed by local position
and rotation (degrees, counter-clockwise):

    Head  pivot at the neck        Body  pivot at the hips
    ArmL / ArmR  pivot at the shoulder, hanging straight down at rotation 0
    LegL / LegR  pivot at the hip, hanging straight down at rotation 0

Every animation is a function of the phase t (0..1 over one loop) returning, per part,
(dx, dy, rotation) added to the rest pose. The clip is that function sampled at even keys
and played back with Hermite interpolation. Animations for arms that curve up hold the arms
above the shoulders (|rotation| above 100 degrees at some moment); animations for arms that
curve down keep them below the horizontal. The test suite checks both rules on the files.

Run: python3 content/anim/character/make_character_clips.py   (rewrites this folder)
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(os.path.dirname(HERE))

# Rest pose: local positions in world units, feet at y = 0.
REST = {
    "LegL": (-0.1, 0.42),
    "LegR": (0.1, 0.42),
    "Body": (0.0, 0.4),
    "ArmL": (-0.2, 0.9),
    "ArmR": (0.2, 0.9),
    "Head": (0.0, 0.93),
}
PARTS = list(REST)

UP, DOWN = "Up", "Down"

# The table: index order matters (row 0 stands for no animation).
TABLE = [
    ("None", DOWN), ("TransformReset", DOWN), ("Idle", DOWN), ("Sit", DOWN),
    ("OneLeg", DOWN), ("LieDown", DOWN), ("LieDownLeft", DOWN), ("Jump", UP),
    ("LookLeft", DOWN), ("LookRight", DOWN), ("LookAround", DOWN), ("Wave", UP),
    ("WalkUp", DOWN), ("WalkDown", DOWN), ("WalkLeft", DOWN), ("WalkRight", DOWN),
    ("LookAround2", DOWN), ("HandStand", UP), ("RunInPlace", UP), ("JumpWeird", DOWN),
    ("Stretching", UP), ("JumpingJacksUp", UP), ("JumpingJacksDown", DOWN), ("PullRope", DOWN),
    ("SnowAngel", UP), ("Skiing", UP), ("SkiingUncontrollably", UP), ("Snowboard", DOWN),
    ("Sledge", UP), ("SwimDown", DOWN), ("SwimUp", DOWN), ("KiteFlying", DOWN),
    ("BombFall", DOWN), ("ReadyToJump", DOWN), ("LookDown", DOWN), ("SwordFightingLeft", UP),
    ("SwordFightingRight", UP), ("Dance", UP), ("DanceLame", UP), ("DanceCircles", UP),
    ("DanceHip", DOWN), ("DanceHeadBob", DOWN), ("DanceHeadCircles", DOWN), ("DanceRobot", DOWN),
    ("DanceHardRock", DOWN), ("DanceWave", UP), ("DanceSplit", UP),
]


def s(t, k=1.0, p=0.0):
    return math.sin(2 * math.pi * (k * t + p))


def c(t, k=1.0, p=0.0):
    return math.cos(2 * math.pi * (k * t + p))


def bounce(t, k=1.0):
    """0 on the ground, 1 at the top of a hop; k hops per loop."""
    return abs(s(t, k / 2))


def pose(**parts):
    """Missing parts stay at rest; each entry is (dx, dy, rotation)."""
    out = {p: (0.0, 0.0, 0.0) for p in PARTS}
    for k, v in parts.items():
        out[k] = tuple(float(x) for x in v)
    return out


def shift(p, dx=0.0, dy=0.0):
    return {k: (v[0] + dx, v[1] + dy, v[2]) for k, v in p.items()}


def turn_all(p, angle, pivot=(0.0, 0.0)):
    """Turns the whole figure by `angle` degrees about `pivot` (lying down, hand stands)."""
    a = math.radians(angle)
    out = {}
    for k, (dx, dy, r) in p.items():
        x, y = REST[k][0] + dx - pivot[0], REST[k][1] + dy - pivot[1]
        nx = x * math.cos(a) - y * math.sin(a) + pivot[0]
        ny = x * math.sin(a) + y * math.cos(a) + pivot[1]
        out[k] = (nx - REST[k][0], ny - REST[k][1], r + angle)
    return out


def arms(l, r, **more):
    return pose(ArmL=(0, 0, l), ArmR=(0, 0, r), **more)


# ---------------------------------------------------------------- the animations
# Each entry: name -> (length in seconds, loop, function of t returning a pose).

def idle(t):
    return pose(Body=(0, 0.015 * s(t), 0), Head=(0, 0.02 * s(t), 3 * s(t)),
                ArmL=(0, 0.015 * s(t), -6 - 3 * s(t)), ArmR=(0, 0.015 * s(t), 6 + 3 * s(t)))


def sit(t):
    return pose(Body=(0, -0.3, 0), Head=(0, -0.3 + 0.01 * s(t), 2 * s(t)),
                ArmL=(0, -0.3, -20), ArmR=(0, -0.3, 20),
                LegL=(0, -0.3, -80), LegR=(0, -0.3, 80 + 4 * s(t)))


def one_leg(t):
    return pose(LegL=(0, 0.1, -70 + 6 * s(t)), Body=(0.02 * s(t), 0, 2 * s(t)),
                ArmL=(0, 0, -45 - 10 * s(t)), ArmR=(0, 0, 45 + 10 * s(t)), Head=(0, 0, 4 * s(t)))


def lie_down(side):
    def f(t):
        p = pose(Head=(0, 0.01 * s(t), 0), ArmL=(0, 0, -10), ArmR=(0, 0, 10 + 5 * s(t)))
        return shift(turn_all(p, 90 * side, (0, 0.2)), 0, -0.05)
    return f


def jump(t):
    h = 0.35 * bounce(t)
    return arms(-150 - 20 * bounce(t), 150 + 20 * bounce(t), Body=(0, h, 0), Head=(0, h, 0),
                LegL=(0, h, -10 * bounce(t)), LegR=(0, h, 10 * bounce(t)))


def look(side):
    def f(t):
        return pose(Head=(0.02 * side, 0, 18 * side * (0.8 + 0.2 * s(t))),
                    ArmL=(0, 0, -5), ArmR=(0, 0, 5), Body=(0, 0.01 * s(t), 2 * side))
    return f


def look_around(t):
    return pose(Head=(0, 0, 22 * s(t)), Body=(0, 0, 3 * s(t)), ArmL=(0, 0, -5), ArmR=(0, 0, 5))


def look_around2(t):
    return pose(Head=(0.02 * s(t), 0.01 * c(t, 2), 28 * s(t) * abs(c(t))), Body=(0, 0, 4 * s(t)),
                ArmL=(0, 0, -10 - 5 * s(t)), ArmR=(0, 0, 10 - 5 * s(t)))


def wave(t):
    return arms(-8, 160 + 25 * s(t, 2), Head=(0, 0, 6 * s(t)), Body=(0, 0, -2))


def walk_side(direction):
    def f(t):
        step = 28 * s(t)
        lift = 0.03 * bounce(t, 2)
        return pose(LegL=(0, lift, step), LegR=(0, lift, -step),
                    ArmL=(0, lift, -step * 0.8 - 4), ArmR=(0, lift, step * 0.8 + 4),
                    Body=(0, lift, -4 * direction), Head=(0.02 * direction, lift, -5 * direction))
    return f


def walk_vertical(t):
    lift = 0.03 * bounce(t, 2)
    return pose(LegL=(0, lift + 0.04 * s(t), 0), LegR=(0, lift - 0.04 * s(t), 0),
                ArmL=(0, lift, -8 - 10 * s(t)), ArmR=(0, lift, 8 - 10 * s(t)),
                Body=(0, lift, 2 * s(t)), Head=(0, lift, 3 * s(t)))


def hand_stand(t):
    p = arms(-175, 175, LegL=(0, 0, -10 + 8 * s(t)), LegR=(0, 0, 10 - 8 * s(t)))
    return shift(turn_all(p, 180 + 4 * s(t), (0, 0.7)), 0, -0.2)


def run_in_place(t):
    lift = 0.06 * bounce(t, 2)
    return pose(LegL=(0, lift + 0.08 * max(0, s(t)), -30 * max(0, s(t))),
                LegR=(0, lift + 0.08 * max(0, -s(t)), 30 * max(0, -s(t))),
                ArmL=(0, lift, -120 - 40 * s(t)), ArmR=(0, lift, 120 - 40 * s(t)),
                Body=(0, lift, 0), Head=(0, lift, 4 * s(t, 2)))


def jump_weird(t):
    h = 0.25 * bounce(t)
    return pose(Body=(0, h, 15 * s(t)), Head=(0, h, -20 * s(t)), ArmL=(0, h, -70 * bounce(t)),
                ArmR=(0, h, 30 * bounce(t)), LegL=(0, h, -40 * bounce(t)), LegR=(0, h, 25 * bounce(t)))


def stretching(t):
    k = 0.5 + 0.5 * s(t)
    return arms(-150 - 25 * k, 150 + 25 * k, Body=(0, 0.03 * k, 8 * s(t, 1, 0.25)),
                Head=(0, 0.03 * k, -6 * s(t)))


def jumping_jacks(up):
    def f(t):
        k = bounce(t, 2)
        h = 0.12 * k
        a = (120 + 50 * k) if up else (15 + 60 * k)
        return arms(-a, a, Body=(0, h, 0), Head=(0, h, 0), LegL=(0, h, -22 * k), LegR=(0, h, 22 * k))
    return f


def pull_rope(t):
    k = 0.5 + 0.5 * s(t)
    return pose(Body=(-0.05 * k, -0.02 * k, 15 + 10 * k), Head=(-0.1 * k, -0.02, 12 + 5 * k),
                ArmL=(0.05 * k, -0.02, 70 + 10 * k), ArmR=(0.05 * k, -0.02, 80 + 8 * k),
                LegL=(0, 0, -20 - 5 * k), LegR=(0, 0, 15))


def snow_angel(t):
    k = 0.5 + 0.5 * s(t)
    p = arms(-60 - 110 * k, 60 + 110 * k, LegL=(0, 0, -8 - 25 * k), LegR=(0, 0, 8 + 25 * k))
    return shift(turn_all(p, 90, (0, 0.2)), 0, 0)


def skiing(t):
    crouch = 0.04 + 0.02 * s(t)
    return arms(-110 - 10 * s(t), 110 + 10 * s(t, 1, 0.5), Body=(0, -crouch, 12),
                Head=(0.04, -crouch, 8), LegL=(0, -crouch * 0.5, 12), LegR=(0, -crouch * 0.5, 12))


def skiing_wild(t):
    return arms(-120 - 50 * s(t, 2), 130 + 45 * s(t, 2, 0.3), Body=(0.03 * s(t), 0, 18 * s(t)),
                Head=(0.05 * s(t), 0, -25 * s(t, 2)), LegL=(0, 0, -15 * s(t)), LegR=(0, 0, 20 * s(t, 1, 0.4)))


def snowboard(t):
    return pose(Body=(0, -0.04, 5 * s(t)), Head=(0, -0.04, 18), ArmL=(0, -0.04, -70 - 8 * s(t)),
                ArmR=(0, -0.04, 65 + 8 * s(t)), LegL=(0, -0.02, -18), LegR=(0, -0.02, 18))


def sledge(t):
    return arms(-150 - 20 * s(t, 2), 150 + 20 * s(t, 2), Body=(0, -0.3, -8), Head=(0, -0.3, -5 + 4 * s(t)),
                LegL=(0, -0.3, -85), LegR=(0, -0.3, -85))


def swim(direction):
    def f(t):
        bob = 0.03 * s(t)
        return pose(Head=(0, bob - 0.05, 6 * s(t) * direction),
                    ArmL=(0, bob, -30 - 45 * max(0, s(t))), ArmR=(0, bob, 30 + 45 * max(0, -s(t))),
                    Body=(0, bob, 0), LegL=(0, bob, 10 * s(t)), LegR=(0, bob, -10 * s(t)))
    return f


def kite(t):
    return pose(ArmL=(0, 0, -60 - 10 * s(t)), ArmR=(0, 0, -30 - 10 * s(t)), Head=(0, 0, 12 + 4 * s(t, 2)),
                Body=(0, 0, 3 * s(t)), LegL=(0, 0, -6), LegR=(0, 0, 6))


def bomb_fall(t):
    k = 0.5 + 0.5 * s(t)
    return pose(LegL=(0, 0.25, -110), LegR=(0, 0.22, 110), ArmL=(0.05, -0.25, -40 - 10 * k),
                ArmR=(-0.05, -0.25, 40 + 10 * k), Body=(0, -0.05 * k, 0), Head=(0, -0.12, 10 * s(t)))


def ready_to_jump(t):
    k = 0.5 + 0.5 * s(t)
    return pose(Body=(0, -0.08 * k, 20 * k), Head=(0.03 * k, -0.08 * k, 10 * k),
                ArmL=(0, -0.08 * k, 50 * k + 10), ArmR=(0, -0.08 * k, 60 * k + 10),
                LegL=(0, -0.05 * k, -15 * k), LegR=(0, -0.05 * k, 10 * k))


def look_down(t):
    return pose(Head=(0, -0.03, 0), Body=(0, 0, 0.5 * s(t)), ArmL=(0, 0, -4), ArmR=(0, 0, 4))


def sword(side):
    def f(t):
        lunge = max(0, s(t))
        return pose(ArmL=(0, 0, (-140 - 40 * lunge) if side > 0 else -30),
                    ArmR=(0, 0, 30 if side > 0 else (140 + 40 * lunge)),
                    Body=(0.05 * lunge * -side, 0, 6 * lunge * side), Head=(0.04 * lunge * -side, 0, 5 * side),
                    LegL=(0, 0, -20 - 10 * lunge), LegR=(0, 0, 20 + 10 * lunge))
    return f


def dance(t):
    h = 0.05 * bounce(t, 2)
    return arms(-130 - 40 * s(t), 130 - 40 * s(t), Body=(0.03 * s(t), h, 8 * s(t)), Head=(0.03 * s(t), h, -10 * s(t)),
                LegL=(0, h, -15 * max(0, s(t))), LegR=(0, h, 15 * max(0, -s(t))))


def dance_lame(t):
    return arms(-110 - 15 * s(t, 2), 110 + 15 * s(t, 2), Body=(0, 0.02 * bounce(t, 2), 3 * s(t)),
                Head=(0, 0.02 * bounce(t, 2), 4 * s(t)))


def dance_circles(t):
    return arms(-140 + 35 * c(t), 140 + 35 * c(t, 1, 0.5), Body=(0.04 * c(t), 0.03 * s(t), 6 * c(t)),
                Head=(0.05 * c(t), 0.03 * s(t), 8 * s(t)))


def dance_hip(t):
    return pose(Body=(0.05 * s(t), 0, 12 * s(t)), Head=(0.07 * s(t), 0, -6 * s(t)),
                ArmL=(0.05 * s(t), 0, -30 - 20 * s(t)), ArmR=(0.05 * s(t), 0, 30 - 20 * s(t)),
                LegL=(0, 0, -8 * s(t)), LegR=(0, 0, -8 * s(t)))


def dance_head_bob(t):
    return pose(Head=(0.03 * s(t, 2), -0.02 * bounce(t, 2), 15 * s(t, 2)), Body=(0, -0.01 * bounce(t, 2), 0),
                ArmL=(0, 0, -15 - 10 * s(t, 2)), ArmR=(0, 0, 15 - 10 * s(t, 2)))


def dance_head_circles(t):
    return pose(Head=(0.04 * c(t), 0.03 * s(t), 10 * c(t)), Body=(0, 0, 3 * c(t)),
                ArmL=(0, 0, -20 + 5 * s(t)), ArmR=(0, 0, 20 + 5 * s(t)))


def dance_robot(t):
    q = math.floor(t * 4) / 4  # held steps, robot-like
    k = s(q)
    return pose(Head=(0, 0, 15 * k), Body=(0, 0, 0), ArmL=(0, 0, -80 * max(0, k)), ArmR=(0, 0, 80 * max(0, -k)),
                LegL=(0, 0, -5 * k), LegR=(0, 0, -5 * k))


def dance_hard_rock(t):
    k = bounce(t, 2)
    return pose(Head=(0.04 * k, -0.05 * k, 35 * k), Body=(0.03 * k, -0.02 * k, 15 * k),
                ArmL=(0.03 * k, 0, 40 + 30 * k), ArmR=(0.03 * k, 0, 60 + 20 * k),
                LegL=(0, 0, -25), LegR=(0, 0, 25))


def dance_wave(t):
    return arms(-120 - 50 * s(t), 120 + 50 * s(t, 1, 0.3), Body=(0.03 * s(t, 1, 0.15), 0, 6 * s(t, 1, 0.15)),
                Head=(0.03 * s(t, 1, 0.3), 0, 8 * s(t, 1, 0.3)))


def dance_split(t):
    k = 0.5 + 0.5 * s(t)
    drop = -0.38 * k
    return arms(-140 - 30 * k, 140 + 30 * k, Body=(0, drop, 0), Head=(0, drop, 5 * s(t)),
                LegL=(0, drop, -85 * k), LegR=(0, drop, 85 * k))


def reset(_t):
    return pose()


ANIMS = {
    "TransformReset": (1.0, False, reset),
    "Idle": (2.0, True, idle), "Sit": (2.5, True, sit), "OneLeg": (1.6, True, one_leg),
    "LieDown": (3.0, True, lie_down(1)), "LieDownLeft": (3.0, True, lie_down(-1)),
    "Jump": (0.8, True, jump), "LookLeft": (2.0, True, look(1)), "LookRight": (2.0, True, look(-1)),
    "LookAround": (3.0, True, look_around), "Wave": (1.0, True, wave),
    "WalkUp": (0.8, True, walk_vertical), "WalkDown": (0.8, True, walk_vertical),
    "WalkLeft": (0.8, True, walk_side(-1)), "WalkRight": (0.8, True, walk_side(1)),
    "LookAround2": (3.5, True, look_around2), "HandStand": (1.5, True, hand_stand),
    "RunInPlace": (0.5, True, run_in_place), "JumpWeird": (0.9, True, jump_weird),
    "Stretching": (2.5, True, stretching), "JumpingJacksUp": (1.0, True, jumping_jacks(True)),
    "JumpingJacksDown": (1.0, True, jumping_jacks(False)), "PullRope": (1.4, True, pull_rope),
    "SnowAngel": (1.6, True, snow_angel), "Skiing": (1.2, True, skiing),
    "SkiingUncontrollably": (0.9, True, skiing_wild), "Snowboard": (1.5, True, snowboard),
    "Sledge": (1.2, True, sledge), "SwimDown": (1.2, True, swim(-1)), "SwimUp": (1.2, True, swim(1)),
    "KiteFlying": (2.0, True, kite), "BombFall": (1.0, True, bomb_fall),
    "ReadyToJump": (1.2, True, ready_to_jump), "LookDown": (2.0, True, look_down),
    "SwordFightingLeft": (0.9, True, sword(1)), "SwordFightingRight": (0.9, True, sword(-1)),
    "Dance": (1.0, True, dance), "DanceLame": (1.2, True, dance_lame),
    "DanceCircles": (1.4, True, dance_circles), "DanceHip": (1.0, True, dance_hip),
    "DanceHeadBob": (1.0, True, dance_head_bob), "DanceHeadCircles": (1.5, True, dance_head_circles),
    "DanceRobot": (2.0, True, dance_robot), "DanceHardRock": (0.8, True, dance_hard_rock),
    "DanceWave": (1.3, True, dance_wave), "DanceSplit": (2.0, True, dance_split),
}

KEYS = 12  # keys per loop (plus the closing key)


def r4(x):
    return round(x, 4)


def make_clip(name, length, loop, fn):
    n = 1 if fn is reset else KEYS
    times = [length * i / n for i in range(n + 1)] if n > 1 else [0.0]
    samples = [fn(i / n if n > 1 else 0.0) for i in range(len(times))]
    if loop and n > 1:
        samples[-1] = samples[0]  # a seamless loop
    robot = fn is dance_robot
    tracks = []
    for part in PARTS:
        rx, ry = REST[part]
        interp = "constant" if robot else "hermite"
        tracks.append({"path": part, "property": "position", "interpolation": interp,
                       "keys": [[r4(t), [r4(rx + p[part][0]), r4(ry + p[part][1])]]
                                for t, p in zip(times, samples)]})
        tracks.append({"path": part, "property": "rotation", "interpolation": interp,
                       "keys": [[r4(t), r4(p[part][2])] for t, p in zip(times, samples)]})
    if fn is reset:
        for part in PARTS:
            tracks.append({"path": part, "property": "scale", "interpolation": "constant",
                           "keys": [[0, [1, 1]]]})
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def file_of(name):
    return name[0].lower() + name[1:] + ".json"


def main():
    assert len(TABLE) == 47
    for name, curve in TABLE[1:]:
        length, loop, fn = ANIMS[name]
        with open(os.path.join(HERE, file_of(name)), "w") as f:
            json.dump(make_clip(name, length, loop, fn), f, separators=(",", ":"))
            f.write("\n")
    # The table with each clip's file, read by the template below and the tests.
    with open(os.path.join(HERE, "table.json"), "w") as f:
        json.dump([{"name": n, "armCurve": cv, "clip": "" if n == "None" else
                    "anim/character/" + file_of(n)} for n, cv in TABLE], f, indent=1)
        f.write("\n")
    write_template()
    write_demo_scene()
    print("wrote", len(TABLE) - 1, "clips to", os.path.relpath(HERE, CONTENT))


# The parts' sprites in the template (the randomizer deals others from the pools).
TEMPLATE_SPRITES = {"Head": "head_00", "Body": "body_00", "ArmL": "armDown_00",
                    "ArmR": "armDown_00", "LegL": "leg_00", "LegR": "leg_00"}
PART_FIELD = {"Head": "head", "Body": "body", "ArmL": "armL", "ArmR": "armR",
              "LegL": "legL", "LegR": "legR"}
WALKS = {"WalkUp", "WalkDown", "WalkLeft", "WalkRight"}


def write_demo_scene():
    """content/scenes/demo-characters.json: every row of the table on its own figure, in a
    grid of 8 by 6 with its name below it (row 0, "None", shows the still pose it falls to)."""
    size = 6.4  # camera's orthographic half height; the grid fits a 16:9 window
    half_w = size * 16 / 9
    objects = [{"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                "components": [{"type": "Camera", "orthographicSize": size,
                                "backgroundColor": "#cfe3c4"}]}]
    labels = []
    for i, (name, _curve) in enumerate(TABLE):
        col, row = i % 8, i // 8
        x, y = -8.75 + col * 2.5, 4.1 - row * 1.85
        # Parts vary from figure to figure; the arms always have the curve of the animation.
        arm = "parts.svg#arm" + _curve + f"_{i % 6:02d}"
        ids = {p: 10 + k for k, p in enumerate(PARTS)}
        sprites = {"Head": f"head_{i % 12:02d}", "Body": f"body_{(i * 5) % 12:02d}",
                   "LegL": f"leg_{i % 6:02d}", "LegR": f"leg_{i % 6:02d}"}
        parts = [{"target": ids[p], "fields": {"sprite": "art/characters/figure-parts.svg#" + v}}
                 for p, v in sprites.items()]
        parts += [{"target": ids[p], "fields": {"sprite": "art/characters/" + arm}}
                  for p in ("ArmL", "ArmR")]
        objects.append({"template": "templates/Character.json", "id": 100 + i * 10,
                        "name": f"{i:02d} {name}", "position": [round(x, 3), round(y, 3), 0],
                        "overrides": [{"target": 4, "fields": {
                            "hasCustomAnimation": name != "None", "customAnimationName": name,
                            "isFindable": True, "currentArmCurve": _curve}}] + parts})
        u, v = (x + half_w) / (2 * half_w), (y - 0.22 + size) / (2 * size)
        labels.append({"name": name, "components": [
            {"type": "RectTransform", "anchorMin": [round(u, 4), round(v, 4)],
             "anchorMax": [round(u, 4), round(v, 4)], "sizeDelta": [230, 26]},
            {"type": "Text", "text": name, "fontSize": 15, "alignment": "MiddleCenter",
             "color": "#1d2a1a", "raycastTarget": False}]})
    objects.append({"name": "Names", "components": [
        {"type": "Canvas"}, {"type": "RectTransform"}], "children": labels})
    with open(os.path.join(CONTENT, "scenes", "demo-characters.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def write_template():
    """content/templates/Character.json: the six-part figure with every animation state."""
    states = []
    for name, _curve in TABLE[1:]:
        st = {"name": name, "clip": "anim/character/" + file_of(name)}
        if name in WALKS:
            st["speedParameter"] = "walkSpeed"
        states.append(st)
    children = []
    for k, part in enumerate(PARTS):
        children.append({
            "name": part, "position": [REST[part][0], REST[part][1], 0],
            "components": [{"type": "SpriteRenderer", "id": 10 + k,
                            "sprite": "art/characters/figure-parts.svg#" + TEMPLATE_SPRITES[part],
                            "sortingLayerName": "Characters"}]})
    character = {"type": "Character", "id": 4, "sortGroup": {"ref": 2}, "animator": {"ref": 3}}
    for k, part in enumerate(PARTS):
        character[PART_FIELD[part]] = {"ref": 10 + k}
    root = {"id": 1, "name": "Character", "components": [
        {"type": "SortingGroup", "id": 2, "sortingLayerName": "Characters"},
        {"type": "Animator", "id": 3, "cullingMode": "CullCompletely", "defaultState": "Idle",
         "states": states,
         "parameters": [{"name": "speedLeftRight"}, {"name": "speedUpDown"},
                        {"name": "walkSpeed", "value": 1}]},
        character,
        # Inhabitants re-sort every frame by the bottom of their left leg.
        {"type": "SortWhileMoving", "id": 5}], "children": children}
    path = os.path.join(CONTENT, "templates", "Character.json")
    with open(path, "w") as f:
        json.dump({"objects": [root]}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
