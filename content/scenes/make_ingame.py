#!/usr/bin/env python3
"""Writes the interface scene laid over every level, "Additive-InGame", and the template of one
entry of its targets strip.

    python3 content/scenes/make_ingame.py           # write scenes/Additive-InGame.json
    python3 content/scenes/make_ingame.py --check   # fail when the written files are stale

The scene: an event system, one canvas (with its canvas helper and the safe-area child) that
holds the targets strip (options entry, the previews made at run time, the level-progress
entry), the target info beside it with the options buttons, the found circles, the progress
popup, the settings panel and the event-mode cover. The found circle, the progress entry, the
popup and the settings panel come from templates made by their own scripts when those exist.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
SCENE = os.path.join(HERE, "Additive-InGame.json")
PREVIEW = os.path.join(CONTENT, "templates", "TargetPreview.json")
ART = "art/interface/interface.svg#"
# The clips the interface plays: button toots, panel slides, the found circle's plings.
INTERFACE_SOUNDS = ["Toot1", "Toot2", "Toot3", "ButtonTap", "PanelIn", "PanelOut", "PrePling",
                    "Pling"]

# Colours of the panels while no drawn frame is used.
PANEL = "#fff8e8f0"
PANEL_EDGE = "#6b4a2b"
BUTTON = "#3f7f4a"
TEXT_DARK = "#3a2a1a"
TEXT_LIGHT = "#ffffff"

_next_id = [1000]


def new_id():
    _next_id[0] += 1
    return _next_id[0]


def rect(**kw):
    r = {"type": "RectTransform"}
    r.update(kw)
    return r


def stretch(**kw):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], **kw)


def template_exists(rel, component=None):
    """Whether the template file is there and, when `component` is named, the game registers
    that component type (a template whose type the game lacks would only load with warnings)."""
    if not os.path.exists(os.path.join(CONTENT, rel)):
        return False
    if component is None:
        return True
    game = os.path.join(os.path.dirname(CONTENT), "game")
    needle = "VL_REGISTER_TYPE(%s)" % component
    for root, _, files in os.walk(game):
        for name in files:
            if name.endswith(".cpp"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    if needle in f.read():
                        return True
    return False


def call(target, method, arg=None):
    c = {"target": {"ref": target}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def dynamic(target, method):
    return {"target": {"ref": target}, "method": method, "dynamic": True}


def label(term, size=44, color=TEXT_LIGHT, name="Label"):
    return {"name": name, "components": [
        stretch(), {"type": "Text", "term": term, "fontSize": size, "alignment": "MiddleCenter",
                    "color": color, "wrap": False, "raycastTarget": False}]}


def wide_button(name, term, clicks, obj_id=None):
    o = {"name": name, "components": [
        rect(sizeDelta=[460, 138]),
        {"type": "LayoutElement", "minWidth": 460, "minHeight": 138, "preferredWidth": 460,
         "preferredHeight": 138},
        {"type": "Image", "sprite": ART + "ButtonWide"},
        {"type": "Button", "onClick": clicks}],
        "children": [label(term, 42, TEXT_DARK)]}
    if obj_id:
        o["id"] = obj_id
    return o


def build(ids):
    """The scene's objects; `ids` names the ids other parts refer to."""
    interface, canvas = ids["interfaceComp"], ids["canvas"]
    strip, content, slide = ids["strip"], ids["content"], ids["slide"]
    scroller, info = ids["scroller"], ids["infoComp"]
    panel = ids["panel"]
    settings, demo = ids["settings"], ids["demo"]

    options_entry = {"name": "Options", "components": [
        rect(sizeDelta=[250, 200]),
        {"type": "LayoutElement", "minWidth": 250, "minHeight": 200},
        {"type": "Image", "color": "#00000000"}],
        "children": [{"name": "Icon", "components": [
            rect(sizeDelta=[130, 130]),
            {"type": "Image", "sprite": ART + "IconOptions", "raycastTarget": False}]}]}

    if template_exists("templates/ProgressPanel.json", "LevelProgressPanel"):
        progress_entry = {"template": "templates/ProgressPanel.json", "name": "LevelProgress"}
    else:
        # Until the progress panel exists the entry only keeps the strip's shape.
        progress_entry = {"name": "LevelProgress", "components": [
            rect(sizeDelta=[250, 200]), {"type": "LayoutElement", "minWidth": 250, "minHeight": 200}]}

    strip_obj = {"id": strip, "name": "TargetsPanel", "components": [
        rect(anchorMin=[0, 0], anchorMax=[1, 0], sizeDelta=[0, 200], anchoredPosition=[0, -100]),
        {"type": "ScrollViewSnappable", "id": scroller, "content": {"ref": content},
         "window": {"ref": strip}, "scrollHorizontally": True, "enableMouseScrolling": True,
         "enableSecondaryControls": True,
         # The centred or tapped entry opens its hint, says its target's voice and buzzes.
         "OnRectCentered": [dynamic(info, "OpenForRect"), dynamic(panel, "PlaySoundForRect"),
                            call(panel, "PlayHapticIfAvailable")],
         "OnRectQuickTap": [dynamic(info, "OpenForRect"), dynamic(panel, "PlaySoundForRect"),
                            call(panel, "PlayHapticIfAvailable")]},
        {"type": "AnimatableInterfacePanel", "id": slide, "positionAtZero": [0, -100],
         "positionAtOne": [0, 100], "animationDuration": 0.75, "safeAreaCompensation": "Bottom",
         "onStartAnimatingToOne": [call(interface, "PlaySound", "PanelIn")],
         "onStartAnimatingToZero": [call(interface, "PlaySound", "PanelOut")]},
        {"type": "TargetsPanel", "id": panel, "targetPreviewTemplate": "templates/TargetPreview.json",
         "previewContainer": {"ref": content}, "windowPanel": {"ref": strip},
         "animatablePanel": {"ref": slide}}],
        "children": [
            {"name": "Background", "components": [
                stretch(), {"type": "Image", "color": PANEL}],
             "children": [{"name": "Edge", "components": [
                 rect(anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 8]),
                 {"type": "Image", "color": PANEL_EDGE, "raycastTarget": False}]}]},
            {"id": content, "name": "Content", "components": [
                rect(anchorMin=[0.5, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                {"type": "HorizontalLayoutGroup", "spacing": 0, "childAlignment": "MiddleCenter",
                 "childControlWidth": True, "childControlHeight": True,
                 "childForceExpandWidth": False, "childForceExpandHeight": False},
                {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
             "children": [options_entry, progress_entry]}]}

    # Sibling 0 is the arrow; the options buttons stand from index 1 in their order.
    info_obj = {"id": ids["info"], "name": "TargetInfo", "components": [
        rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 217.5]),
        {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"},
        {"type": "TargetInfo", "id": info, "description": {"ref": ids["description"]},
         "areaNameLocalize": {"ref": ids["area"]},
         "optionsButtons": [{"ref": ids["btnSettings"]}, {"ref": ids["btnLevels"]},
                            {"ref": ids["btnHide"]}],
         "optionsCancelButton": {"ref": ids["btnCancel"]}}],
        "children": [{"name": "Background", "components": [
            rect(), {"type": "Image", "sprite": ART + "PanelWide"}],
            "children": [
                {"name": "Arrow", "components": [
                    rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], sizeDelta=[44, 44],
                         anchoredPosition=[0, -7]),
                    {"type": "LayoutElement", "ignoreLayout": True},
                    {"type": "Image", "color": PANEL, "raycastTarget": False}]},
                wide_button("Settings", "Interface/Settings",
                            [call(interface, "PlaySoundButton"), call(interface, "OpenSettings")],
                            ids["btnSettingsObj"]),
                wide_button("LevelSelection", "Interface/LevelSelection",
                            [call(interface, "PlaySoundButton"), call(interface, "GoToLevelSelect")],
                            ids["btnLevelsObj"]),
                wide_button("HideInterface", "Interface/HideInterface",
                            [call(interface, "PlaySoundButton"),
                             call(interface, "CloseAndHideAllInterface")], ids["btnHideObj"]),
                {"name": "AreaName", "components": [
                    rect(sizeDelta=[900, 60]),
                    {"type": "Text", "id": ids["area"], "fontSize": 40, "alignment": "MiddleCenter",
                     "color": PANEL_EDGE, "wrap": False, "raycastTarget": False}]},
                {"name": "Description", "components": [
                    rect(sizeDelta=[900, 120]),
                    {"type": "LayoutElement", "preferredWidth": 900},
                    {"type": "Text", "id": ids["description"], "fontSize": 52,
                     "alignment": "MiddleCenter", "color": TEXT_DARK, "wrap": True,
                     "raycastTarget": False}]},
                wide_button("Cancel", "Interface/ClosePopup",
                            [call(interface, "PlaySoundButton"), call(info, "Close", True)],
                            ids["btnCancelObj"])]}]}

    # The found circles draw above the strip and the target info and below the popup; they
    # keep to the target's place on the whole screen from inside the safe area.
    found = []
    if template_exists("templates/FoundFeedback.json", "FoundFeedback"):
        found.append({"template": "templates/FoundFeedback.json", "name": "FoundFeedback"})
    popup = []
    if template_exists("templates/ProgressPopup.json", "LevelProgressPopup"):
        popup.append({"template": "templates/ProgressPopup.json", "name": "LevelProgressPopup"})

    if template_exists("templates/SettingsPanel.json", "SettingsPanel"):
        settings_obj = {"template": "templates/SettingsPanel.json", "id": settings,
                        "name": "SettingsPanel"}
    else:
        # A plain panel with a way back until the settings panel is placed here.
        settings_obj = {"id": settings, "name": "SettingsPanel", "components": [
            stretch(), {"type": "Image", "color": "#000000a0"}],
            "children": [{"name": "Frame", "components": [
                rect(sizeDelta=[800, 800]), {"type": "Image", "sprite": ART + "PanelSquare"}],
                "children": [
                    {"name": "Title", "components": [
                        rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                             anchoredPosition=[0, -40], sizeDelta=[800, 90]),
                        {"type": "Text", "term": "Interface/Settings", "fontSize": 64,
                         "alignment": "MiddleCenter", "color": TEXT_DARK, "wrap": False,
                         "raycastTarget": False}]},
                    {"name": "Back", "components": [
                        rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0],
                             anchoredPosition=[0, 60], sizeDelta=[460, 138]),
                        {"type": "Image", "sprite": ART + "ButtonWide"},
                        {"type": "Button", "onClick": [call(interface, "CloseSettings")]}],
                     "children": [label("Interface/Back", 42, TEXT_DARK)]}]}]}

    demo_obj = {"id": demo, "name": "DemoPanel", "components": [
        rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[4000, 4000]),
        {"type": "Image", "color": "#fffdf6"}],
        "children": [{"name": "Welcome", "components": [
            rect(sizeDelta=[1600, 300]),
            {"type": "Text", "term": "Interface/DemoWelcome", "fontSize": 72,
             "alignment": "MiddleCenter", "color": TEXT_DARK, "wrap": True,
             "raycastTarget": False}]}]}

    safe_area = {"name": "SafeArea", "components": [stretch()],
                 "children": [strip_obj, info_obj] + found + popup + [settings_obj]}

    sounds = ["audio/sounds/%s.wav" % n for n in INTERFACE_SOUNDS]
    return [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "InterfaceSounds", "components": [
            {"type": "SoundResource", "mixer": "audio/mixer.json", "sounds": sounds}]},
        {"id": ids["interface"], "name": "InGameInterface", "components": [
            {"type": "InGameInterface", "id": interface,
             "canvases": [{"ref": ids["canvasComp"]}],
             "settingsPanel": {"ref": settings}, "demoPanel": {"ref": demo}}]},
        {"id": canvas, "name": "InterfaceCanvas", "components": [
            rect(),
            {"type": "Canvas", "id": ids["canvasComp"], "sortingLayerName": "Interface",
             "sortingOrder": 10},
            {"type": "CanvasScaler", "referenceSize": 2048},
            {"type": "CanvasHelper"}],
         "children": [safe_area, demo_obj]},
    ]


def preview_template():
    return {"objects": [{"id": 1, "name": "TargetPreview", "components": [
        rect(sizeDelta=[200, 200]),
        {"type": "LayoutElement", "minWidth": 150, "minHeight": 150, "preferredWidth": 200,
         "preferredHeight": 200},
        {"type": "Image", "color": "#00000000"},
        {"type": "TargetPreview", "findableLocator": {"ref": 2}, "foundImage": {"ref": 3}}],
        "children": [
            {"id": 2, "name": "Locator", "components": [rect(sizeDelta=[150, 150])]},
            {"id": 3, "name": "Found", "components": [
                rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-12, 12],
                     sizeDelta=[72, 72]),
                {"type": "Image", "sprite": ART + "IconFound", "raycastTarget": False}]}]}]}


def main():
    ids = {k: new_id() for k in [
        "interface", "interfaceComp", "canvas", "canvasComp", "strip", "content", "slide",
        "scroller", "panel", "info", "infoComp", "description", "area", "settings", "demo", "btnSettingsObj",
        "btnLevelsObj", "btnHideObj", "btnCancelObj"]}
    # The options buttons are listed by their objects.
    ids["btnSettings"], ids["btnLevels"] = ids["btnSettingsObj"], ids["btnLevelsObj"]
    ids["btnHide"], ids["btnCancel"] = ids["btnHideObj"], ids["btnCancelObj"]
    outputs = {SCENE: {"objects": build(ids)}, PREVIEW: preview_template()}
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in outputs.items():
        text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
        if check:
            old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if old != text:
                stale.append(os.path.relpath(path, CONTENT))
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date (run make_ingame.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
