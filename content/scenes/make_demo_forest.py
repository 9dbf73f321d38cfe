#!/usr/bin/env python3
"""Writes the forest demo level, content/scenes/Demo-Forest.json, and the bird's two clips in
content/anim/demo/: a clearing where every reaction of the trigger families can be tried.

  a gate that slides open along its fence when dragged (creak, latch at the end)
  a lamp whose light toggles (switch)
  a box whose lid opens along a curve and closes on the next tap (latch, thud)
  a dancer who dances on a tap and stops on the next (flourish)
  a bird that flies off when its tree is tapped (flaps)
  a pump lever that ratchets at every step
  birdsong from the tree and a forest bed, both falling silent as the camera moves away

Usage: make_demo_forest.py   Deterministic: the same script gives the same bytes."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
PROPS = "art/forest/props.svg#"
ANIMALS = "art/forest/animals.svg#"
FIGURE = "art/characters/figure-parts.svg#"


def obj(name, at=(0, 0), components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if at != (0, 0):
        o["position"] = [at[0], at[1], 0]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sprite(name, order=0, **fields):
    return {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order, **fields}


def box(size, offset=(0, 0)):
    c = {"type": "BoxCollider2D", "size": list(size)}
    if offset != (0, 0):
        c["offset"] = list(offset)
    return c


def sound(name):
    return {"name": name, "playAny": False}


def call(ref, method, dynamic=False, **arg):
    c = {"target": {"ref": ref}, "method": method}
    if dynamic:
        c["dynamic"] = True
    c.update(arg)
    return c


def scenery():
    return [
        obj("Sky", (0, -3), [sprite(PROPS + "Sky1", -1000)], scale=[6.5, 6, 1]),
        obj("Cloud", (-3.2, 3.4), [sprite(PROPS + "Cloud1", -950)]),
        obj("Cloud 2", (4.6, 2.7), [sprite(PROPS + "Cloud2", -950)]),
        obj("Cloud 3", (8.4, 4.0), [sprite(PROPS + "Cloud3", -950)]),
        obj("Hills", (1, -3.3), [sprite(PROPS + "Hills1", -900)]),
        obj("Ground", (0, -5.6), [sprite(PROPS + "Ground1", -800)], scale=[2.4, 1.6, 1]),
        obj("Bush", (-2.7, -2.6), [sprite(PROPS + "Bush1", 300)]),
        obj("Grass", (3.4, -4.6), [sprite(PROPS + "Grass2", 500)]),
        obj("Fern", (-8, -4.2), [sprite(PROPS + "Fern1", 450)]),
    ]


def tree_with_bird():
    # The bird perches until the tree is tapped, then flies off up and out of the view (its
    # clip), and is removed once out of sight.
    bird = obj("Bird", (0.75, 2.55), [
        {"type": "Animator", "id": 52, "defaultState": "Perch", "states": [
            {"name": "Perch", "clip": "anim/demo/birdPerch.json"},
            {"name": "FlyOff", "clip": "anim/demo/birdFlyOff.json"}]}],
        children=[obj("Shape", components=[sprite(ANIMALS + "Parrot", 210)])], id=51)
    return obj("Branch", (-6.2, -2.6), [
        sprite(PROPS + "Broadleaf1", 200),
        box((3.2, 2.6), (0, 2.3)),
        {"type": "TriggerAnimator", "animator": {"ref": 52}, "animationStateToPlay": "FlyOff"},
        {"type": "TriggerDestroy", "objectToDestroy": {"ref": 51}, "delayed": True,
         "delayTime": 2},
        {"type": "TriggerSoundQuickTap", "soundOnQuickTap": sound("Flap")},
    ], children=[bird])


def fence_and_gate():
    # The gate slides left along its fence, in front of it; the latch clicks at either end
    # (a change of more than the whole way never comes, so only the ends sound).
    return [
        obj("Fence", (-4.2, -3.6), [sprite(PROPS + "Fence2", 400)]),
        obj("Gate", (-2.3, -3.6), [
            sprite(PROPS + "Fence1", 410),
            box((1.9, 0.9), (0, 0.45)),
            {"type": "TriggerSlider", "maxPosition": [-1.9, 0],
             "OnSliderChange": [call(21, "SetCurrentValue", dynamic=True)]},
            {"type": "TriggerSound", "soundOnDown": sound("Creak")},
            {"type": "TriggerSoundAtIntervals", "id": 21, "triggerAtDeltaValue": 1,
             "soundOnInterval": sound("Latch")},
        ]),
    ]


def lamp():
    return obj("Lamp", (0.2, -3.9), [
        sprite(PROPS + "Lamp1", 420),
        box((0.9, 2.8), (0, 1.4)),
        {"type": "TriggerToggleActive", "objectsToToggle": [{"ref": 31}]},
        {"type": "TriggerSoundQuickTap", "soundOnQuickTap": sound("Switch")},
    ], children=[obj("Light", (0, 2.45), [
        sprite("art/effects.png#Puff_0", 430, color=[1, 0.92, 0.4, 0.9])], id=31,
        scale=[2.2, 2.2, 1])])


def box_with_lid():
    # The lid turns on its hinge (the left end) along the curve: it flips open, falls back
    # a little and settles; the next tap closes it. The latch clicks as it starts to open
    # (the curve's low point), the lid thuds shut at the end of the way back.
    hinge = obj("Lid", (-0.48, 0.92), [
        {"type": "Rotator", "id": 62, "automatic": False, "sineAngle": 115, "baseAngle": -57.5},
    ], children=[obj("Board", (0.5, -0.02), [sprite(PROPS + "Crate2", 445)],
                     scale=[1.06, 0.16, 1])])
    return obj("Box", (2.3, -4.3), [
        sprite(PROPS + "Crate1", 440),
        box((1, 1.1), (0, 0.5)),
        {"type": "TriggerAnimationCurve", "id": 61,
         "curveForward": {"keys": [[0, 0], [0.55, 1.08], [0.78, 0.94], [1, 1]]},
         "sendValue": [call(62, "SetRotation", dynamic=True), call(63, "ValueChanged")],
         "onBackwardEnd": [call(64, "Play"), call(63, "ResetSoundTriggers")]},
        {"type": "PlaySoundForAnimationCurve", "id": 63, "curve": {"ref": 61},
         "sound": sound("Latch")},
        {"type": "PlaySound", "id": 64, "sound": sound("Thud")},
    ], children=[hinge], scale=[1.5, 1.5, 1])


def dancer():
    # A character of the figure template; the stage in front of it takes the taps.
    figure = {"template": "templates/Character.json", "id": 70, "name": "Dancer",
              "position": [4.3, -4.6, 0], "overrides": [
                  {"target": 4, "fields": {"hasCustomAnimation": True,
                                           "customAnimationName": "Idle",
                                           "currentArmCurve": "Down"}},
                  {"target": 15, "fields": {"sprite": FIGURE + "head_03"}},
                  {"target": 12, "fields": {"sprite": FIGURE + "body_07"}},
                  {"target": 10, "fields": {"sprite": FIGURE + "leg_02"}},
                  {"target": 11, "fields": {"sprite": FIGURE + "leg_02"}},
                  {"target": 13, "fields": {"sprite": FIGURE + "armDown_04"}},
                  {"target": 14, "fields": {"sprite": FIGURE + "armDown_04"}}]}
    stage = obj("Stage", (4.3, -4.6), [
        box((1.2, 1.6), (0, 0.8)),
        {"type": "TriggerCharacterAnimation", "characters": [{"ref": 70, "in": 4}],
         "animationsAreASequence": True,
         "animations": [{"animationName": "Dance",
                         "replacementArms": [FIGURE + "armUp_04"]}]},
        {"type": "TriggerSoundQuickTap", "soundOnQuickTap": sound("Flourish")},
    ])
    return [figure, stage]


def pump():
    # The lever of the pump moves up and down; the pawl clicks every tenth of its way.
    lever = obj("Crank", (-0.55, 1.3), [
        sprite(PROPS + "Stick2", 455),
        box((0.6, 1.6), (0, 0.7)),
        {"type": "TriggerSlider", "minPosition": [0, -0.5], "maxPosition": [0, 0.5],
         "OnSliderChange": [call(41, "SetCurrentValue", dynamic=True)]},
        {"type": "TriggerSoundAtIntervals", "id": 41, "triggerAtDeltaValue": 0.1,
         "soundOnInterval": sound("Ratchet")},
    ], scale=[1.6, 1, 1])
    return obj("Pump", (7, -4.4), [sprite(PROPS + "Machine1", 450)], children=[lever])


def ambience():
    return [
        obj("Birdsong", (-5.8, 0.5), [
            {"type": "AudioSource", "outputGroup": "SpacialAmbient", "spatialBlend": 1,
             "minDistance": 4, "maxDistance": 15},
            {"type": "AmbientSource", "maxTimeBetweenPlays": 1, "randomizePitch": True,
             "sound": {"name": "Bird", "playAny": True}}]),
        obj("Forest bed", (0, 0), [
            {"type": "AudioSource", "clip": "audio/sounds/AmbientJungle.ogg", "loop": True,
             "playOnAwake": True, "volume": 0.6, "spatialBlend": 1, "minDistance": 8,
             "maxDistance": 18, "outputGroup": "SpacialAmbient"}]),
    ]


def scene():
    sounds = ["Tap", "Pop", "Creak", "Latch", "Switch", "Ratchet", "Flap", "Thud", "Flourish",
              "Bird1", "Bird2", "Bird3"]
    objects = [
        obj("Main Camera", (0, 0), [
            {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#bfe0f0"},
            {"type": "AudioListener"}], id=1, tag="MainCamera"),
        obj("Interaction", components=[{"type": "InteractionManager",
                                        "tapSmoke": "templates/TapSmoke.json"}]),
        obj("Sounds", components=[{"type": "SoundResource", "mixer": "audio/mixer.json",
                                   "sounds": [f"audio/sounds/{s}.wav" for s in sounds] +
                                   ["audio/sounds/AmbientJungle.ogg"]}]),
    ]
    objects[0]["position"] = [0, 0, -10]
    objects += scenery()
    objects.append(tree_with_bird())
    objects += fence_and_gate()
    objects.append(lamp())
    objects.append(box_with_lid())
    objects += dancer()
    objects.append(pump())
    objects += ambience()
    return {"objects": objects}


def clip(name, length, tracks, loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def bird_clips():
    perch = clip("Perch", 2.4, [
        {"path": "Shape", "property": "rotation", "interpolation": "hermite",
         "keys": [[0, 0], [0.3, 6], [0.6, 0], [1.8, 0], [2.0, -4], [2.4, 0]]},
    ], loop=True)
    # Up and away to the top right; the wings beat as the body squashes and stretches.
    beats = [[i * 0.1, [1, 1 if i % 2 == 0 else 0.75]] for i in range(17)]
    fly = clip("FlyOff", 1.6, [
        {"path": "", "property": "position", "interpolation": "hermite",
         "keys": [[0, [0.75, 2.55]], [0.4, [1.6, 3.4]], [1.6, [9, 8]]]},
        {"path": "Shape", "property": "rotation", "keys": [[0, 0], [0.3, -20], [1.6, -30]]},
        {"path": "Shape", "property": "scale", "keys": beats},
    ])
    return {"birdPerch.json": perch, "birdFlyOff.json": fly}


def write(path, data):
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    write(os.path.join(HERE, "Demo-Forest.json"), scene())
    for name, data in bird_clips().items():
        write(os.path.join(CONTENT, "anim", "demo", name), data)


if __name__ == "__main__":
    main()
