#!/usr/bin/env python3
"""Writes the placeholder scenes and the scene list. Run from anywhere; rewrites
content/scenes.json (keeping the hand-made demo scenes) and the generated content/scenes/*.json."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

LEVELS = [
    "JungleTutorial", "Jungle", "TreetopWalk", "CampingTutorial", "Camping",
    "FarmTutorial", "Farm", "Desert", "SuburbTutorial", "Suburb", "BusStation", "City",
    "CarBlockades", "SnowTutorial", "SnowSki", "SnowMountain", "Garage", "Studio", "Concert",
    "Disco", "Festival", "Parade", "BeachTutorial", "Beach", "BeachPuzzle", "Islands",
    "PirateShips", "LabTutorial", "Lab", "FactoryTutorial", "Factory", "FactoryPuzzle",
]
MENUS = ["Menu-LevelSelection", "Menu-InBetween", "Menu-Credits"]
# Scenes written by a generator of their own: once that script exists, this one only lists
# the scene and leaves its file alone.
OWN_GENERATOR = {"Additive-InGame": "make_ingame.py", "Menu-LevelSelection": "make_menus.py",
                 "Menu-InBetween": "make_menus.py", "Menu-Credits": "make_credits.py"}
# Placeholder levels have no targets; levels with targets are built from descriptions.
TARGETS = {}


# Levels whose scene files are made by hand (demo levels) or built from a description in
# content/levels/ (build_level.py writes those); only listed here.
HANDMADE = {"Jungle"} | {f[:-len(".level.json")] for f in os.listdir(os.path.join(CONTENT, "levels"))
                         if f.endswith(".level.json")}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera"}, {"type": "AudioListener"}]}


def start_menu():
    """Until the level selection exists: one button that opens the next level to play."""
    return [
        {"id": 2, "name": "EventSystem", "components": [{"type": "EventSystem", "firstSelected": {"ref": 11}}]},
        {"id": 5, "name": "Start", "components": [{"type": "LoadLevelHelper", "id": 6}]},
        {"id": 3, "name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "sortingLayerName": "Interface"},
            {"type": "CanvasScaler", "referenceSize": 2048}],
         "children": [
            {"name": "Title", "components": [
                {"type": "RectTransform", "anchoredPosition": [0, 260], "sizeDelta": [1600, 200]},
                {"type": "Text", "text": "<b>Vorrelund</b>", "fontSize": 150,
                 "alignment": "MiddleCenter", "raycastTarget": False}]},
            {"id": 11, "name": "Play", "components": [
                {"type": "RectTransform", "anchoredPosition": [0, -60], "sizeDelta": [520, 170]},
                {"type": "Image", "color": "#3a6ea5"},
                {"type": "Button", "onClick": [{"target": {"ref": 6}, "method": "LoadNextLevel"}]}],
             "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "term": "Interface/Play", "fontSize": 72, "alignment": "MiddleCenter",
                 "raycastTarget": False}]}]}]}]


def fade():
    return {"name": "ScreenFade", "components": [{"type": "ScreenFade"}]}


def level(name):
    objects = [camera(), fade()]
    targets = TARGETS.get(name, [])
    if targets:
        objects.append({"name": "Targets", "children": [
            {"name": t, "position": [i * 2 - 4, 0, 0], "components": [{"type": "Findable"}]}
            for i, t in enumerate(targets)]})
    else:
        # Without targets a level is completed by its challenge.
        objects.append({"name": "Challenge", "components": [{"type": "LoadLevelHelper"}]})
    return {"objects": objects}


def write(name, scene):
    path = os.path.join(HERE, name + ".json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    return {"name": name, "path": "scenes/" + name + ".json"}


def main():
    entries = [{"name": "Demo-Core", "path": "scenes/demo-core.json"},
               {"name": "Demo-Drawing", "path": "scenes/demo-drawing.json"},
               {"name": "Demo-UI", "path": "scenes/demo-ui.json"},
               {"name": "Demo-Anim", "path": "scenes/demo-anim.json"},
               {"name": "Demo-Scroll", "path": "scenes/demo-scroll.json"},
               {"name": "Demo-City", "path": "scenes/demo-city.json"},
               {"name": "Demo-Characters", "path": "scenes/demo-characters.json"},
               {"name": "Demo-Depth", "path": "scenes/demo-depth.json"},
               {"name": "Demo-Forest", "path": "scenes/Demo-Forest.json"},
               {"name": "Demo-Settings", "path": "scenes/demo-settings.json"},
               {"name": "Demo-Controls", "path": "scenes/demo-controls.json"},
               {"name": "Demo-Interface", "path": "scenes/demo-interface.json"},
               {"name": "Demo-ForestLife", "path": "scenes/demo-forest-life.json"}]
    # The opening scene: the build settings first, so the level manager can read them when
    # it loads the save data.
    entries.append(write("Opening", {"objects": [
        {"name": "Settings", "components": [{"type": "Sett"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
        {"name": "Managers", "components": [{"type": "ApplicationManager"},
                                            {"type": "AchievementManager"},
                                            {"type": "ScreenshotHelper"}]},
    ]}))
    for name in LEVELS:
        if name in HANDMADE:
            entries.append({"name": name, "path": "scenes/" + name + ".json"})
        else:
            entries.append(write(name, level(name)))
    for name in MENUS:
        if os.path.exists(os.path.join(HERE, OWN_GENERATOR[name])):
            entries.append({"name": name, "path": "scenes/" + name + ".json"})
            continue
        objects = [camera(), fade()]
        if name == "Menu-LevelSelection":
            objects += start_menu()
        if name == "Menu-InBetween":
            # Until the in-between screen exists: straight on to the scene it was asked before.
            objects.append({"name": "InBetween", "components": [{"type": "InBetweenPlaceholder"}]})
        entries.append(write(name, {"objects": objects}))
    if os.path.exists(os.path.join(HERE, OWN_GENERATOR["Additive-InGame"])):
        entries.append({"name": "Additive-InGame", "path": "scenes/Additive-InGame.json"})
    else:
        entries.append(write("Additive-InGame", {"objects": [{"name": "InGameInterface"}]}))
    entries.append(write("Trailer-Band", {"objects": [camera(), fade()]}))
    with open(os.path.join(CONTENT, "scenes.json"), "w") as f:
        json.dump({"opening": "Opening", "scenes": entries}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
