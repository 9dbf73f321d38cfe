#!/usr/bin/env python3
"""Writes the in-game interface's templates of the find and of the progress:
  templates/FoundFeedback.json   the found circles' maker (with the development target markers):
                                 the one to place in the interface scene
  templates/FoundCircle.json     one found circle, made by it for each find
  templates/FindableMarker.json  one development marker on a target
  templates/ProgressPanel.json   the progress entry of the targets strip ("LevelProgress")
  templates/ProgressPopup.json   the popup after an unlocking or completing find
  templates/previews/<Level>.json  the popup's picture of each level (its thumbnail when it has one)
Usage: make_ingame_templates.py [--check]   (--check: fail when a written file would change)
Sizes are canvas units of the 3072 interface (the popup stays inside an 800x1280 portrait
screen: 1920 units wide there)."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

# Interface art (content/art/interface/interface.svg); a sprite of "" draws a plain rectangle.
ART = "art/interface/interface.svg#"
SPRITES = {
    "ring": ART + "FoundCircle",
    "check": ART + "FoundCheck",
    "plate": ART + "NamePlate",
    "popup": ART + "Popup",
    "round": ART + "ButtonRound",
    "button": ART + "ButtonWide",
    "next": ART + "IconNext",
    "levels": ART + "IconLevels",
    "found": ART + "IconFound",
    "lock": ART + "IconLock",
}
INK = "#3b2a1a"
PAPER = "#fff7e6"


def rect(**kw):
    r = {"type": "RectTransform"}
    r.update(kw)
    return r


def stretch(**kw):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], **kw)


def image(sprite, color="#ffffff", raycast=False):
    return {"type": "Image", "sprite": SPRITES.get(sprite, ""), "color": color,
            "raycastTarget": raycast}


def text(size, term="", txt="", color=INK, cid=None, anchor="MiddleCenter"):
    t = {"type": "Text", "fontSize": size, "alignment": anchor, "color": color,
         "raycastTarget": False}
    if cid is not None:
        t["id"] = cid
    if term:
        t["term"] = term
    if txt:
        t["text"] = txt
    return t


def obj(name, components, children=None, oid=None, active=True):
    o = {}
    if oid is not None:
        o["id"] = oid
    o["name"] = name
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def found_feedback():
    return {"objects": [obj("FoundFeedback", [
        stretch(),
        {"type": "FoundFeedback", "foundCircleTemplate": "templates/FoundCircle.json"},
        {"type": "FindableIndicator", "indicator": "templates/FindableMarker.json"}])]}


def found_circle():
    # The circle's sizes come from the code (they follow the zoom); these are the sizes at
    # a zoom where one world unit is 256 canvas units.
    circle = obj("Circle", [rect(id=3, sizeDelta=[256, 256])], [
        obj("Locator", [rect(id=4, sizeDelta=[0, 0])], oid=40),
        obj("Ring", [stretch(), image("ring")]),
    ], oid=30)
    plate = obj("NamePlate", [rect(id=5, pivot=[0.5, 1], anchoredPosition=[0, -111],
                                   sizeDelta=[440, 110]),
                              image("plate")], [
        obj("Name", [stretch(), text(54, cid=6)], oid=60)], oid=50)
    check = obj("Checkmark", [rect(id=7, anchoredPosition=[2.8, -75], sizeDelta=[42, 32]),
                              image("check")], oid=70)
    root = obj("FoundCircle", [stretch(), {
        "type": "FoundCircle", "panelToPosition": {"ref": 2}, "namePlate": {"ref": 5},
        "targetName": {"ref": 6}, "circleTransform": {"ref": 3}, "checkmark": {"ref": 7},
        "findableLocator": {"ref": 4}}], [
        obj("Panel", [rect(id=2, sizeDelta=[0, 0])], [circle, plate, check], oid=20)], oid=1)
    return {"objects": [root]}


def findable_marker():
    return {"objects": [obj("FindableMarker", [
        {"type": "SpriteRenderer", "sprite": SPRITES["ring"], "color": "#ff3b30c0",
         "sortingLayerName": "Overlay", "sortingOrder": 100},
        {"type": "PositionFollow"}])]}


def progress_panel():
    """The strip's progress entry: the count (or the challenge hint) until the next level
    is open, then the next-area button."""
    count = obj("Targets", [stretch()], [
        obj("Lock", [rect(anchoredPosition=[0, 44], sizeDelta=[64, 64]), image("lock")]),
        obj("Count", [rect(anchoredPosition=[0, -26], sizeDelta=[180, 96]),
                      text(84, txt="0", cid=11)], oid=110),
    ], oid=101)
    challenge = obj("Challenge", [stretch()], [
        obj("Mark", [rect(sizeDelta=[120, 120]), text(110, txt="?")])], oid=102, active=False)
    progress = obj("Progress", [stretch(), image("round")], [count, challenge], oid=100)
    button = obj("NextArea", [stretch(), image("round", "#b8f0a0", raycast=True),
                              {"type": "Button", "onClick": [
                                  {"target": {"ref": 1}, "method": "LoadLevel"}]}], [
        obj("Icon", [rect(sizeDelta=[140, 140]), image("next")])], oid=103, active=False)
    controllers = obj("NextAreaForControllers", [stretch(), image("round", "#b8f0a0")], [
        obj("Controller", [rect(sizeDelta=[140, 140]), image("next")], oid=105),
        obj("TvOS", [rect(sizeDelta=[140, 140]), image("next")], oid=106, active=False),
    ], oid=104, active=False)
    root = obj("LevelProgress", [
        rect(sizeDelta=[200, 200]),
        {"type": "LayoutElement", "minWidth": 200, "minHeight": 200, "preferredWidth": 200,
         "preferredHeight": 200},
        {"type": "LevelProgressPanel", "id": 1, "progressPanel": {"ref": 100},
         "progressTargetsPanel": {"ref": 101}, "progressChallengePanel": {"ref": 102},
         "nextAreaButton": {"ref": 103}, "nextAreaForControllers": {"ref": 104},
         "nextAreaController": {"ref": 105}, "nextAreaTvOS": {"ref": 106},
         "targetsLeftToUnlockLabel": {"ref": 11}}],
        [progress, button, controllers], oid=10)
    return {"objects": [root]}


def levels():
    with open(os.path.join(CONTENT, "levels", "levels.json"), encoding="utf-8") as f:
        return [entry["name"] for entry in json.load(f)["levels"]]


def preview(level):
    """The level's thumbnail; a level without one yet shows the level-selection sign on the
    sky's colour until make_thumbnails.py has drawn it."""
    if os.path.exists(os.path.join(CONTENT, "thumbnails", level + ".png")):
        return {"objects": [obj(level, [stretch(), {
            "type": "Image", "sprite": "thumbnails/%s.png" % level, "raycastTarget": False}])]}
    return {"objects": [obj(level, [stretch(), image("", "#cfe8ef")], [
        obj("Sign", [rect(sizeDelta=[220, 220]), image("levels")])])]}


def wide_button(name, oid, method, label_id, term, color):
    return obj(name, [rect(sizeDelta=[500, 150]), image("button", color, raycast=True),
                      {"type": "Button", "onClick": [{"target": {"ref": 1}, "method": method}]}], [
        obj("Label", [stretch(), text(52, term=term, color=INK, cid=label_id)])], oid=oid)


def progress_popup():
    """Slides up from below the screen; the hidden place follows the interface size."""
    header = obj("Header", [rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                 anchoredPosition=[0, -45], sizeDelta=[1300, 130]),
                            text(80, term="Interface/NextAreaUnlocked", cid=21)])
    picture = obj("LevelPreview", [rect(anchoredPosition=[0, 40], sizeDelta=[720, 405])], [
        obj("Frame", [rect(sizeDelta=[744, 429]), image("", INK)]),
        obj("Picture", [rect(id=25, sizeDelta=[720, 405])], oid=250),
        obj("Name", [rect(anchoredPosition=[0, -255], sizeDelta=[1000, 90]),
                     text(64, cid=22)]),
    ], oid=200, active=False)
    menu = obj("MenuPreview", [rect(anchoredPosition=[0, 40], sizeDelta=[380, 380]),
                               image("levels")], oid=201, active=False)
    done = obj("GameCompleted", [rect(anchoredPosition=[0, 40], sizeDelta=[400, 400]),
                                 image("found")], oid=202, active=False)
    buttons = obj("Buttons", [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0],
                                   anchoredPosition=[0, 45], sizeDelta=[1300, 150]),
                              {"type": "HorizontalLayoutGroup", "spacing": 60,
                               "childAlignment": "MiddleCenter", "childControlWidth": False,
                               "childControlHeight": False, "childForceExpandWidth": False,
                               "childForceExpandHeight": False}], [
        wide_button("StayHere", 300, "Close", 24, "Interface/StayHere", "#ffffff"),
        wide_button("NextLevel", 301, "LoadLevel", 23, "Interface/NextLevel", "#c8f5b0"),
    ])
    panel = obj("Panel", [
        rect(anchoredPosition=[0, -2000], sizeDelta=[1500, 1000]),
        image("popup", raycast=True),
        {"type": "AnimatableInterfacePanel", "id": 3, "positionAtZero": [0, -2000],
         "positionAtOne": [0, 0], "animationDuration": 0.6,
         "onPositionAtOne": [{"target": {"ref": 1}, "method": "OnOpened"}],
         "onPositionAtZero": [{"target": {"ref": 1}, "method": "OnClosed"}]}],
        [header, picture, menu, done, buttons], oid=2, active=False)
    root = obj("ProgressPopup", [stretch(), {
        "type": "LevelProgressPopup", "id": 1,
        "levelPreviewTemplates": ["templates/previews/%s.json" % l for l in levels()],
        "panel": {"ref": 3}, "headerLabel": {"ref": 21}, "nextLevelNameLabel": {"ref": 22},
        "nextLevelButtonLabel": {"ref": 23}, "stayHereButtonLabel": {"ref": 24},
        "levelPreviewPanel": {"ref": 200}, "menuPreviewPanel": {"ref": 201},
        "gameCompletedPanel": {"ref": 202}, "levelPreviewLocator": {"ref": 25}}],
        [panel], oid=10)
    return {"objects": [root]}


def outputs():
    files = {
        "FoundFeedback.json": found_feedback(),
        "FoundCircle.json": found_circle(),
        "FindableMarker.json": findable_marker(),
        "ProgressPanel.json": progress_panel(),
        "ProgressPopup.json": progress_popup(),
    }
    for level in levels():
        files["previews/%s.json" % level] = preview(level)
    return {name: json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
            for name, doc in files.items()}


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for name, body in outputs().items():
        path = os.path.join(HERE, name)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == body:
            continue
        if check:
            stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
        print("wrote templates/" + name)
    if stale:
        print("out of date (run content/templates/make_ingame_templates.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
