#!/usr/bin/env python3
"""Writes the credits scene ("Menu-Credits"): a small landscape drawn like a level in which
the makers of the game, and the free libraries and fonts it is built on (with their
licences), stand as characters. A tap on one opens a circle with the name and the role.
Run from anywhere; rewrites content/scenes/Menu-Credits.json, or with --check only fails when
the committed scene differs from what this writes."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BACK = "art/levels/JungleTutorial-back.svg#"
PROPS = "art/forest/props.svg#"
PARTS = "art/characters/figure-parts.svg#"
ART = "art/menus/menus.svg#"

# (name shown, role): the role is a TriggerCredits.CreditsType, shown translated.
MAKERS = [
    ("The Vorrelund team", "GameDesigner"),
    ("Vorrelund art team", "Illustrator"),
    ("Vorrelund sound team", "SoundDesigner"),
    ("Vorrelund code team", "AssistantProgrammer"),
    ("Vorrelund translators", "Translator"),
    ("Our playtesters", "Playtester"),
    ("SDL2 · zlib licence", "AwesomeSoftware"),
    ("SDL2_image · zlib licence", "AwesomeSoftware"),
    ("FreeType · FreeType licence", "AwesomeSoftware"),
    ("HarfBuzz · MIT licence", "AwesomeSoftware"),
    ("FriBiDi · LGPL 2.1", "AwesomeSoftware"),
    ("Box2D · MIT licence", "AwesomeSoftware"),
    ("nlohmann-json · MIT licence", "AwesomeSoftware"),
    ("librsvg · LGPL 2.1", "AwesomeSoftware"),
    ("GLM · MIT licence", "AwesomeSoftware"),
    ("libvorbis · BSD licence", "AwesomeSoftware"),
    ("Noto fonts · SIL OFL 1.1", "AwesomeSoftware"),
    ("DejaVu fonts · free licence", "AwesomeSoftware"),
]
VOICES = ["Hallo", "Hallo2", "Wow", "Yay"]
COLUMNS = 6
SPACING = (2.6, 2.2)


def sprite(name, s, pos, order=0, layer=None):
    r = {"type": "SpriteRenderer", "sprite": s, "sortingOrder": order}
    if layer:
        r["sortingLayerName"] = layer
    return {"name": name, "position": pos, "components": [r]}


def maker(i, name, role):
    col, row = i % COLUMNS, i // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * SPACING[0] + (0.6 if row % 2 else 0)
    y = 0.2 - row * SPACING[1]
    head, body, leg = i % 12, (i * 5 + 3) % 12, i % 6
    look = [
        {"target": 4, "fields": {"hasCustomAnimation": True,
                                 "customAnimationName": ["Idle", "Wave", "LookAround"][i % 3]}},
        {"target": 15, "fields": {"sprite": PARTS + "head_%02d" % head}},
        {"target": 12, "fields": {"sprite": PARTS + "body_%02d" % body}},
        {"target": 10, "fields": {"sprite": PARTS + "leg_%02d" % leg}},
        {"target": 11, "fields": {"sprite": PARTS + "leg_%02d" % leg}},
        {"target": 13, "fields": {"sprite": PARTS + "armDown_%02d" % (i % 6)}},
        {"target": 14, "fields": {"sprite": PARTS + "armDown_%02d" % (i % 6)}}]
    return {"name": name, "position": [round(x, 3), round(y, 3), 0], "components": [
        {"type": "BoxCollider2D", "size": [1.1, 1.7], "offset": [0, 0.85]},
        {"type": "TriggerSoundQuickTap", "soundOnQuickTap": {"name": VOICES[i % len(VOICES)], "playAny": True}},
        {"type": "TriggerCredits", "creditsType": role}],
        "children": [{"template": "templates/Character.json", "id": 1000 + i * 10, "name": "Figure",
                      "overrides": look}]}


def circle_template():
    return {"id": 21, "name": "CreditsCircleTemplate", "active": False, "components": [
        {"type": "RectTransform", "sizeDelta": [10, 10]},
        {"type": "CreditsCircle", "panelToPosition": {"ref": 21}, "circleTransform": {"ref": 22},
         "namePanel": {"ref": 23}, "rolePanel": {"ref": 25}, "characterLocator": {"ref": 22},
         "targetName": {"ref": 24}, "targetRole": {"ref": 26}}],
        "children": [
            {"id": 22, "name": "Circle", "components": [
                {"type": "RectTransform", "sizeDelta": [200, 200]},
                {"type": "Image", "sprite": ART + "ring", "raycastTarget": False}]},
            {"id": 23, "name": "Name", "components": [
                {"type": "RectTransform", "sizeDelta": [720, 72]},
                {"type": "Image", "sprite": ART + "nameBox", "raycastTarget": False}],
             "children": [{"id": 24, "name": "Text", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
                 {"type": "Text", "fontSize": 44, "alignment": "MiddleCenter", "raycastTarget": False,
                  "color": "#ffffff", "text": ""}]}]},
            {"id": 25, "name": "Role", "components": [
                {"type": "RectTransform", "sizeDelta": [560, 60]},
                {"type": "Image", "color": "#ffd84a", "raycastTarget": False}],
             "children": [{"id": 26, "name": "Text", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
                 {"type": "Text", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": False,
                  "color": "#24476b"}]}]}]}


def credits():
    # The far parts of the first forest level's drawing, laid out as that level lays them.
    scenery = [sprite("Sky", BACK + "Sky", [0, -3, 0], -30000)]
    scenery += [sprite("Hill" + str(i), BACK + h, [x, 0, 0], -29999 + i)
                for i, (h, x) in enumerate([("HillC", -11.5), ("HillB", 0.5), ("HillA", 12.5),
                                            ("HillD", -5.5), ("HillB", 6.5)])]
    scenery += [sprite("Ground" + str(i), BACK + "Ground" + str(i + 1), [x, -9, 0], -29980)
                for i, x in enumerate([-17.6, -8.8, 0.0, 8.8, 17.6])]
    scenery += [sprite("Palm", PROPS + "Palm1", [-9.0, -3.6, 0], 360, layer="Default"),
                sprite("Tree", PROPS + "Broadleaf1", [9.0, -3.8, 0], 380, layer="Default")]
    makers = [maker(i, n, r) for i, (n, r) in enumerate(MAKERS)]
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, -1.6, -10], "components": [
            {"type": "Camera", "orthographicSize": 4.2, "backgroundColor": "#9fd3f2"},
            {"type": "AudioListener"},
            {"type": "CameraControls", "wantedOrthographicSize": 4.2, "zoomToFitX": False, "zoomToFitY": False,
             "disregardSaveGame": True, "spriteBounds": {"center": [0, -1.6, 0], "size": [18, 9.6, 0]}}]},
        {"name": "ScreenFade", "components": [{"type": "ScreenFade"}]},
        {"name": "Sounds", "components": [{"type": "SoundResource", "mixer": "audio/mixer.json", "sounds": [
            "audio/sounds/%s.wav" % n for n in ["Tap", "Toot"] + VOICES]}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "InteractionManager", "components": [{"type": "InteractionManager", "tapSmoke": "templates/TapSmoke.json"}]},
        {"name": "Scenery", "children": scenery},
        {"name": "Makers", "children": makers},
        {"id": 10, "name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "sortingLayerName": "Interface"},
            {"type": "CanvasScaler", "referenceSize": 2048}],
         "children": [
            {"id": 20, "name": "Feedback", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "CreditsFeedback", "creditsCircleTemplate": {"ref": 21}, "canvasRect": {"ref": 20}}],
             "children": [circle_template()]},
            {"name": "Title", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                 "anchoredPosition": [0, -30], "sizeDelta": [1400, 120]},
                {"type": "Text", "term": "Interface/Credits", "fontSize": 96, "alignment": "MiddleCenter",
                 "raycastTarget": False, "color": "#ffffff"}]},
            {"id": 30, "name": "Back", "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                 "anchoredPosition": [40, -40], "sizeDelta": [140, 140]},
                {"type": "Image", "sprite": ART + "roundButton"},
                {"type": "Button", "transition": "SpriteSwap", "highlightedSprite": ART + "roundButtonHover",
                 "selectedSprite": ART + "roundButtonHover",
                 "onClick": [{"target": {"ref": 40}, "method": "BackToMenu"}]}],
             "children": [{"name": "Icon", "components": [
                 {"type": "RectTransform", "sizeDelta": [90, 90]},
                 {"type": "Image", "sprite": ART + "arrowBack", "raycastTarget": False}]}]}]},
        {"name": "Credits", "components": [{"type": "CreditsInterface", "id": 40, "buttonBack": {"ref": 30}}]},
    ]}


def main(argv):
    path = os.path.join(HERE, "Menu-Credits.json")
    text = json.dumps(credits(), indent=1, ensure_ascii=False) + "\n"
    if "--check" in argv:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return 0
        print("make_credits.py: Menu-Credits.json differs from its generator", file=sys.stderr)
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
