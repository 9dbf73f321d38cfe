#!/usr/bin/env python3
"""Writes the settings panel the level selection and the in-game interface place under their
canvas (templates/SettingsPanel.json), and the Demo-Settings scene that shows it over a small
level with a camera and its post-processing (scenes/demo-settings.json).

The language buttons come from l10n/languages.json: one button per listed language, showing
its own name and passing its code. Run again after changing the language list.

    python3 content/scenes/make_settings.py [--check]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

BUTTON = "#3a6ea5"
BUTTON_WARN = "#a5453a"
PANEL = "#14202cf0"
SLIDER_BACK = "#223344"
SLIDER_FILL = "#f0b030"
WHITE = "#ffffff"


class Ids:
    def __init__(self):
        self.next = 1000

    def new(self):
        self.next += 1
        return self.next


ids = Ids()


def ref(i):
    return {"ref": i}


def rect(**kw):
    r = {"type": "RectTransform"}
    r.update(kw)
    return r


def stretch(margin=0):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * margin, -2 * margin])


def call(target, method, arg=None, dynamic=False):
    c = {"target": ref(target), "method": method}
    if arg is not None:
        c["arg"] = arg
    if dynamic:
        c["dynamic"] = True
    return c


def text_obj(name, term=None, text=None, size=40, text_id=None, align="MiddleCenter",
             height=None, width=None):
    t = {"type": "Text", "fontSize": size, "alignment": align, "raycastTarget": False,
         "color": WHITE}
    if text_id:
        t["id"] = text_id
    if term:
        t["term"] = term
    if text is not None:
        t["text"] = text
    comps = [stretch()]
    if height:
        # Inside a layout: the size it asks for, never squeezed below it.
        comps = [rect(), {"type": "LayoutElement", "minHeight": height, "preferredHeight": height,
                          "minWidth": width or 0, "preferredWidth": width or 400}]
    comps.append(t)
    return {"name": name, "components": comps}


def button(name, panel, method, term=None, text=None, label_id=None, obj_id=None, arg=None,
           color=BUTTON, width=None, height=None, button_id=None):
    b = {"type": "Button", "onClick": [call(panel, method, arg)]}
    if button_id:
        b["id"] = button_id
    comps = [rect(), {"type": "Image", "color": color}, b]
    if width or height:
        le = {"type": "LayoutElement"}
        if width:
            le["minWidth"] = le["preferredWidth"] = width
        if height:
            le["minHeight"] = le["preferredHeight"] = height
        comps.insert(1, le)
    o = {"name": name, "components": comps,
         "children": [text_obj("Label", term=term, text=text, size=34, text_id=label_id)]}
    if obj_id:
        o["id"] = obj_id
    return o


def slider_block(name, panel, method, label_term, block_id=None, slider_id=None,
                 label_id=None, extra=None):
    fill, handle = ids.new(), ids.new()
    slider = {"id": slider_id or ids.new(), "type": "Slider", "minValue": 0, "maxValue": 1,
              "fillRect": ref(fill), "handleRect": ref(handle),
              "onValueChanged": [call(panel, method, dynamic=True)]}
    children = [
        text_obj("Label", term=label_term, size=34, text_id=label_id, height=50, width=400),
        {"name": "Slider",
         "components": [rect(), {"type": "LayoutElement", "preferredWidth": 400,
                                 "preferredHeight": 44},
                        {"type": "Image", "color": SLIDER_BACK}, slider],
         "children": [
             {"id": fill, "name": "Fill",
              "components": [rect(anchorMin=[0, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                             {"type": "Image", "color": SLIDER_FILL, "raycastTarget": False}]},
             {"name": "Handle Area", "components": [stretch()],
              "children": [{"id": handle, "name": "Handle",
                            "components": [rect(anchorMin=[0.5, 0], anchorMax=[0.5, 1],
                                                sizeDelta=[36, 16]),
                                           {"type": "Image", "color": WHITE}]}]}]}]
    if extra:
        children.append(extra)
    o = {"name": name,
         "components": [rect(), {"type": "LayoutElement", "preferredWidth": 420},
                        {"type": "VerticalLayoutGroup", "spacing": 10,
                         "childAlignment": "MiddleCenter", "childControlWidth": True,
                         "childControlHeight": True, "childForceExpandWidth": False,
                         "childForceExpandHeight": False}],
         "children": children}
    if block_id:
        o["id"] = block_id
    return o


def languages():
    with open(os.path.join(CONTENT, "l10n", "languages.json"), encoding="utf-8") as f:
        return json.load(f)["languages"]


def settings_template():
    P = ids.new()  # the SettingsPanel component
    root_id = ids.new()
    o = {k: ids.new() for k in [
        "content", "back", "sliders", "volume", "scrollObj", "scroll", "brightness", "resObj",
        "res", "resLabel", "langLabel", "langPanel", "langFirst", "langButton", "update",
        "updateLabel", "position", "positionLabel", "scale", "fullscreen", "rotation",
        "rotationLabel", "controller", "controllerLabel", "inverted", "invertedLabel",
        "onScreen", "onScreenLabel", "reset", "resetLabel", "confirm", "confirmLabel", "no",
        "vibrations", "vibrationsLabel", "credits", "picker", "grid"]}

    toggles = [
        button("ColourMode", P, "TogglePostProcessingEffect", term="Interface/ColourMode"),
        button("InterfacePosition", P, "ToggleInterfacePosition", term="Interface/InterfaceBottom",
               label_id=o["positionLabel"], obj_id=o["position"]),
        button("InterfaceSize", P, "ToggleInterfaceScale", term="Interface/InterfaceSize",
               obj_id=o["scale"]),
        button("Fullscreen", P, "ToggleFullscreen", term="Interface/Fullscreen",
               obj_id=o["fullscreen"]),
        button("ScreenRotation", P, "ToggleScreenRotation",
               term="Interface/ScreenRotationAutomatic", label_id=o["rotationLabel"],
               obj_id=o["rotation"]),
        button("Vibrations", P, "ToggleVibrations", term="Interface/VibrationsEnabled",
               label_id=o["vibrationsLabel"], obj_id=o["vibrations"]),
        button("ControllerInput", P, "ToggleControllerInput",
               term="Interface/ControllerInputEnabled", label_id=o["controllerLabel"],
               obj_id=o["controller"]),
        button("InvertedControls", P, "ToggleInvertControls",
               term="Interface/DisableInvertControls", label_id=o["invertedLabel"],
               obj_id=o["inverted"]),
        button("OnScreenControls", P, "ToggleOnScreenControls",
               term="Interface/ControlHintsVisible", label_id=o["onScreenLabel"],
               obj_id=o["onScreen"]),
        button("ChangeLanguage", P, "OpenLanguagePanel", term="Interface/ChangeLanguage",
               label_id=o["langLabel"], obj_id=o["langButton"]),
        button("UpdateLanguage", P, "UpdateLanguage", term="Interface/UpdateLanguage",
               label_id=o["updateLabel"], obj_id=o["update"]),
        button("ReportTranslation", P, "ReportTranslationProblem",
               term="Interface/ReportTranslation"),
        button("Reset", P, "ToggleResetInterface", term="Interface/ResetGameProgress",
               label_id=o["resetLabel"], obj_id=o["reset"], color=BUTTON_WARN),
        button("Credits", P, "LoadCredits", term="Interface/Credits", obj_id=o["credits"]),
    ]

    apply_button = button("Apply", P, "ApplyResolution", term="Interface/ApplyResolution",
                          width=240, height=60)
    sliders = {"id": o["sliders"], "name": "Sliders",
               # The panel gives it a row in landscape and a column in portrait; its size is
               # what that group asks for.
               "components": [rect()],
               "children": [
                   slider_block("Volume", P, "SetVolume", "Interface/Volume",
                                slider_id=o["volume"]),
                   slider_block("ScrollSensitivity", P, "SetScrollSensitivity",
                                "Interface/ScrollSensitivity", block_id=o["scrollObj"],
                                slider_id=o["scroll"]),
                   slider_block("Brightness", P, "SetBrightness", "Interface/Brightness",
                                slider_id=o["brightness"]),
                   slider_block("Resolution", P, "SetWantedResolution", "Interface/Resolution",
                                block_id=o["resObj"], slider_id=o["res"],
                                label_id=o["resLabel"], extra=apply_button)]}

    content = {"id": o["content"], "name": "Content",
               "components": [stretch(60),
                              {"type": "VerticalLayoutGroup", "spacing": 30,
                               "childAlignment": "MiddleCenter", "childControlWidth": True,
                               "childControlHeight": True, "childForceExpandWidth": False,
                               "childForceExpandHeight": False}],
               "children": [
                   text_obj("Title", term="Interface/Settings", size=72, height=100, width=1200),
                   sliders,
                   {"name": "Toggles",
                    # Room for four rows: three columns in landscape, two in portrait.
                    "components": [rect(), {"type": "LayoutElement", "preferredWidth": 1500,
                                            "minHeight": 560, "preferredHeight": 560},
                                   {"type": "GridLayoutGroup", "cellSize": [480, 96],
                                    "spacing": [20, 20], "childAlignment": "UpperCenter"}],
                    "children": toggles},
                   button("Back", P, "CloseSettings", term="Interface/Back", width=360,
                          height=100, button_id=o["back"])]}

    lang_buttons = []
    for i, lang in enumerate(languages()):
        lang_buttons.append(button("Language-" + lang["code"], o["picker"], "SetLanguage",
                                   text=lang["name"], arg=lang["code"],
                                   obj_id=o["langFirst"] if i == 0 else None))
    lang_panel = {"id": o["langPanel"], "name": "Languages", "active": False,
                  "components": [stretch(60),
                                 {"type": "LanguagePickerPanel", "id": o["picker"],
                                  "settings": ref(P), "grid": ref(o["grid"])},
                                 {"type": "VerticalLayoutGroup", "spacing": 40,
                                  "childAlignment": "MiddleCenter", "childControlWidth": True,
                                  "childControlHeight": True, "childForceExpandWidth": False,
                                  "childForceExpandHeight": False}],
                  "children": [
                      text_obj("Title", term="Interface/Language", size=72, height=100,
                               width=1200),
                      {"name": "Grid",
                       # Six rows of two in portrait; four of three in landscape.
                       "components": [rect(), {"type": "LayoutElement", "preferredWidth": 1700,
                                               "minHeight": 676, "preferredHeight": 676},
                                      {"type": "GridLayoutGroup", "id": o["grid"],
                                       "cellSize": [400, 96], "spacing": [24, 20],
                                       "childAlignment": "UpperCenter"}],
                       "children": lang_buttons},
                      button("Back", P, "CloseLanguagePanel", term="Interface/Back", width=360,
                             height=100)]}

    confirm = {"id": o["confirm"], "name": "ResetAreYouSure", "active": False,
               "components": [stretch(), {"type": "Image", "color": "#000000a0"}],
               "children": [{
                   "name": "Box",
                   "components": [rect(sizeDelta=[1100, 420]), {"type": "Image", "color": PANEL},
                                  {"type": "VerticalLayoutGroup", "spacing": 40,
                                   "padding": [40, 40, 50, 50],
                                   "childAlignment": "MiddleCenter", "childControlWidth": True,
                                   "childControlHeight": True, "childForceExpandWidth": False,
                                   "childForceExpandHeight": False}],
                   "children": [
                       text_obj("Question", term="Interface/ResetGameAreYouSure", size=44,
                                text_id=o["confirmLabel"], height=120, width=1000),
                       {"name": "Answers",
                        "components": [rect(), {"type": "LayoutElement", "preferredHeight": 100},
                                       {"type": "HorizontalLayoutGroup", "spacing": 60,
                                        "childAlignment": "MiddleCenter",
                                        "childControlWidth": True, "childControlHeight": True,
                                        "childForceExpandWidth": False,
                                        "childForceExpandHeight": False}],
                        "children": [
                            button("Yes", P, "ResetGame", term="Interface/Yes", width=300,
                                   height=100, color=BUTTON_WARN),
                            button("No", P, "ToggleResetInterface", term="Interface/No",
                                   width=300, height=100, obj_id=o["no"])]}]}]}

    panel = {"type": "SettingsPanel", "id": P,
             "settingsContentPanel": ref(o["content"]), "backButton": ref(o["back"]),
             "sliderPanel": ref(o["sliders"]), "volumeSlider": ref(o["volume"]),
             "scrollSensitivitySliderObject": ref(o["scrollObj"]),
             "scrollSensitivitySlider": ref(o["scroll"]),
             "brightnessSlider": ref(o["brightness"]),
             "resolutionSliderObject": ref(o["resObj"]), "resolutionSlider": ref(o["res"]),
             "resolutionSliderLabel": ref(o["resLabel"]),
             "changeLanguageButtonLabel": ref(o["langLabel"]),
             "languagePanel": ref(o["langPanel"]),
             "languagePanelFirstSelected": ref(o["langFirst"]),
             "selectedAfterLanguagePanel": ref(o["langButton"]),
             "updateLanguageButton": ref(o["update"]),
             "updateLanguageButtonLabel": ref(o["updateLabel"]),
             "interfacePositionButton": ref(o["position"]),
             "interfacePositionButtonLabel": ref(o["positionLabel"]),
             "interfaceScaleButton": ref(o["scale"]), "fullscreenButton": ref(o["fullscreen"]),
             "screenRotationButton": ref(o["rotation"]),
             "screenRotationLabel": ref(o["rotationLabel"]),
             "controllerInputButton": ref(o["controller"]),
             "controllerInputLabel": ref(o["controllerLabel"]),
             "invertedControlsButton": ref(o["inverted"]),
             "invertedControlsLabel": ref(o["invertedLabel"]),
             "onScreenControlsButton": ref(o["onScreen"]),
             "onScreenControlsLabel": ref(o["onScreenLabel"]),
             "resetButton": ref(o["reset"]), "resetButtonLabel": ref(o["resetLabel"]),
             "resetAreYouSure": ref(o["confirm"]),
             "resetAreYouSureLabel": ref(o["confirmLabel"]), "resetButtonNo": ref(o["no"]),
             "vibrationsButton": ref(o["vibrations"]),
             "vibrationsLabel": ref(o["vibrationsLabel"]), "creditsButton": ref(o["credits"])}
    return {"objects": [{"id": root_id, "name": "SettingsPanel",
                         "components": [stretch(), {"type": "Image", "color": PANEL}, panel],
                         "children": [content, lang_panel, confirm]}]}


def demo_scene():
    """A sky and a sun under a camera with post-processing, and the settings panel open on a
    canvas over them, as inside a level."""
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#8fc8f0"},
                        {"type": "CameraPostProcessing"}]},
        {"name": "Sun", "position": [3, 2.5, 0], "scale": [2, 2, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "art/demo.png#White",
                         "color": "#f8d040"}]},
        {"name": "ScreenFade", "components": [{"type": "ScreenFade"}]},
        # Makes the scene a level to the panel: its reset clears and reloads this scene.
        {"name": "InGameInterface", "components": [{"type": "InGameInterface"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Canvas",
         "components": [rect(), {"type": "Canvas", "sortingLayerName": "Interface"},
                        {"type": "CanvasScaler", "referenceSize": 2048}],
         "children": [{"name": "Settings", "template": "templates/SettingsPanel.json"}]}]}


def dump(obj):
    return json.dumps(obj, ensure_ascii=False, indent=1) + "\n"


def main(argv):
    outputs = {os.path.join(CONTENT, "templates", "SettingsPanel.json"): dump(settings_template()),
               os.path.join(CONTENT, "scenes", "demo-settings.json"): dump(demo_scene())}
    check = "--check" in argv
    stale = []
    for path, text in outputs.items():
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date (run content/scenes/make_settings.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
