#!/usr/bin/env python3
"""Writes the cursor and pad templates the scenes place:

- templates/CustomCursor.json: the hand cursor with its states (default, pressed, grabbing,
  open hand, the console's hand) and the hover helper; place it in every scene a run may
  start in (a copy that arrives later removes itself).
- scenes/demo-controls.json: "Demo-Controls", a plain drawing with both, to look at.
- templates/ControllerOverlay.json: the pad's layer over a level: a canvas with the centred
  pad pointer, the on-screen legend (one panel per platform: pad, the handheld's
  controllers, the TV remote) and the controller interface that moves the focus. The scene
  that places it links the interface to its strip, options, settings and popups through
  overrides of part 2 (see `overlay_links` below).

    python3 content/templates/make_controls_templates.py          # write
    python3 content/templates/make_controls_templates.py --check  # fail when they differ
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art", "interface"))
sys.dont_write_bytecode = True
from generated import write_or_check  # noqa: E402

CURSORS = "art/interface/cursors.svg#"
GLYPHS = "art/interface/glyphs.svg#"

# Ids inside ControllerOverlay.json that placements may name.
OVERLAY_ROOT = 1
OVERLAY_INTERFACE = 2
OVERLAY_LEGEND_PANEL = 3   # the sliding panel component of the legend


def cursor_state(name, sprite, hotspot):
    # The pad pointer draws the same hand larger: one click point serves both.
    return {"name": name, "cursor": CURSORS + sprite, "cursorHD": CURSORS + sprite,
            "hotspot": list(hotspot)}


def custom_cursor():
    states = [
        cursor_state("Default", "hand", (12, 2)),
        cursor_state("Pressed", "hand_pressed", (12, 5)),
        cursor_state("Grab", "hand_grab", (16, 14)),
        cursor_state("Open", "hand_open", (16, 14)),
        cursor_state("Console", "hand_console", (12, 2)),
    ]
    # The hover helper lives with it: it keeps every scene's event system in step with the
    # input type.
    return {"objects": [{"name": "CustomCursor",
                         "components": [{"type": "CustomCursor", "cursors": states},
                                        {"type": "UIInputHelper"}]}]}


def rect(**kw):
    c = {"type": "RectTransform"}
    c.update(kw)
    return c


def row(name, glyph, term, oid=None, text_id=None):
    """One legend line: the glyph, then what it does."""
    text = {"type": "Text", "term": term, "fontSize": 40, "alignment": "MiddleLeft",
            "color": "#ffffff", "wrap": False, "raycastTarget": False}
    if text_id:
        text["id"] = text_id
    obj = {"name": name, "components": [
        rect(sizeDelta=[440, 72]),
        {"type": "LayoutElement", "preferredHeight": 72, "minHeight": 72},
        {"type": "HorizontalLayoutGroup", "spacing": 16, "childAlignment": "MiddleLeft",
         "childControlWidth": True, "childControlHeight": True,
         "childForceExpandWidth": False, "childForceExpandHeight": False}],
        "children": [
            {"name": "Glyph", "components": [
                rect(sizeDelta=[64, 64]),
                {"type": "LayoutElement", "preferredWidth": 64, "preferredHeight": 64,
                 "minWidth": 64, "minHeight": 64},
                {"type": "Image", "sprite": GLYPHS + glyph, "raycastTarget": False}]},
            {"name": "Label", "components": [
                rect(sizeDelta=[340, 64]),
                {"type": "LayoutElement", "preferredWidth": 340, "flexibleWidth": 1},
                text]}]}
    if oid:
        obj["id"] = oid
    return obj


def hints(name, oid, rows):
    return {"id": oid, "name": name, "components": [
        rect(sizeDelta=[480, 0]),
        {"type": "VerticalLayoutGroup", "padding": [24, 24, 20, 20], "spacing": 4,
         "childAlignment": "UpperLeft", "childControlWidth": True, "childControlHeight": True,
         "childForceExpandWidth": True, "childForceExpandHeight": False}],
        "children": rows}


def overlay():
    pad = hints("ControllerHints", 20, [
        row("Tap", "pad_south", "Interface/Controls/Tap"),
        row("Options", "pad_east", "Interface/Controls/Options"),
        row("Move", "pad_stick_left", "Interface/Controls/Move"),
        row("Zoom", "pad_triggers", "Interface/Controls/Zoom"),
        row("Targets", "pad_stick_right", "Interface/Controls/Targets"),
        row("NextArea", "pad_shoulder_right", "Interface/Controls/NextArea", oid=21),
    ])
    handheld = hints("HandheldHints", 22, [
        row("Tap", "handheld_south", "Interface/Controls/Tap"),
        row("Options", "handheld_east", "Interface/Controls/Options"),
        row("Move", "handheld_stick", "Interface/Controls/Move"),
        row("NextArea", "handheld_side", "Interface/Controls/NextArea", oid=23),
    ])
    remote = hints("RemoteHints", 24, [
        row("TouchArea", "remote_touch", "Interface/TouchAreaTvOS", text_id=26),
        row("MenuButton", "remote_menu", "Interface/ScrollThroughClues", text_id=27),
        row("NextArea", "remote_play", "Interface/Controls/NextArea", oid=25),
    ])
    legend_components = [
        # Anchored at the lower right; the controller interface places its ends by the strip.
        # It grows upwards to the rows its platform's panel shows.
        rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-20, 220],
             sizeDelta=[480, 500]),
        {"type": "Image", "color": "#1e1a24b8", "raycastTarget": False},
        {"type": "VerticalLayoutGroup", "childAlignment": "LowerLeft",
         "childControlWidth": True, "childControlHeight": True,
         "childForceExpandWidth": True, "childForceExpandHeight": False},
        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
    ]
    legend_components.append({"type": "AnimatableInterfacePanel", "id": OVERLAY_LEGEND_PANEL,
                                  "positionAtOne": [-20, 220], "positionAtZero": [600, 220]})
    legend = {"id": 10, "name": "ControlsPanel", "components": legend_components,
              "children": [pad, handheld, remote]}
    pointer = {"id": 11, "name": "ControllerPointer", "components": [
        rect(sizeDelta=[112, 112]),
        {"type": "Image", "sprite": CURSORS + "hand", "raycastTarget": False},
        {"type": "ControllerCursor"}]}
    interface = {"type": "InGameControllerInterface", "id": OVERLAY_INTERFACE,
                 "controlsPanel": {"ref": 10},
                 "controllerHintsPanel": {"ref": 20},
                 "nintendoSwitchJoyconHintsPanel": {"ref": 22},
                 "tvOSHintsPanel": {"ref": 24},
                 "controllerNextAreaButtonPanel": {"ref": 21},
                 "nintendoSwitchNextAreaButtonPanel": {"ref": 23},
                 "tvOSPlayButtonButtonPanel": {"ref": 25},
                 "tvOSTouchAreaLabel": {"ref": 26},
                 "tvOSMenuButtonLabel": {"ref": 27}}
    interface["controlHintsAnimatable"] = {"ref": OVERLAY_LEGEND_PANEL}
    root = {"id": OVERLAY_ROOT, "name": "ControllerOverlay", "components": [
        rect(),
        {"type": "Canvas", "sortingLayerName": "Interface", "sortingOrder": 40},
        {"type": "CanvasScaler", "referenceSize": 2048},
        interface],
        "children": [legend, pointer]}
    return {"objects": [root]}


def demo_scene():
    """Demo-Controls: a plain drawing with the cursor and the pad's layer, to look at the
    pointer and the legend (play it with a pad, or with --input and a pad line)."""
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#8fc8f0"}]},
        {"name": "Managers", "components": [{"type": "ApplicationManager"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"template": "templates/CustomCursor.json", "name": "CustomCursor"},
        {"name": "Hill", "position": [0, -3, 0], "scale": [18, 4, 1], "components": [
            {"type": "SpriteRenderer", "sprite": "art/demo.png#White", "color": "#6aa84f"}]},
        # No strip arrives here to slide the legend in: it starts shown.
        {"template": "templates/ControllerOverlay.json", "id": 100, "name": "ControllerOverlay",
         "overrides": [{"target": OVERLAY_LEGEND_PANEL, "fields": {"animatablePosition": 1}}]},
    ]}


def overlay_links(**refs):
    """The override a scene places the overlay with: field name -> an id in that scene (or a
    whole reference such as {"ref": 7, "in": 3} for a part of a template placed there), for
    scroller, optionsPanelInScroller, optionsFirstSelected, settingsPanel,
    progressPopupFirstSelected, notTranslatedFirstSelected."""
    fields = {k: v if isinstance(v, dict) else {"ref": v} for k, v in refs.items()}
    return [{"target": OVERLAY_INTERFACE, "fields": fields}]


def scene_objects(overlay_id, **refs):
    """What a level's interface scene places: the hand cursor and the pad's layer linked to
    the scene's panels (see overlay_links)."""
    return [{"template": "templates/CustomCursor.json", "name": "CustomCursor"},
            {"template": "templates/ControllerOverlay.json", "id": overlay_id,
             "name": "ControllerOverlay", "overrides": overlay_links(**refs)}]


def outputs():
    return {
        os.path.join(HERE, "CustomCursor.json"): custom_cursor(),
        os.path.join(HERE, "..", "scenes", "demo-controls.json"): demo_scene(),
        os.path.join(HERE, "ControllerOverlay.json"): overlay(),
    }


def main():
    return write_or_check({path: json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
                           for path, doc in outputs().items()})


if __name__ == "__main__":
    sys.exit(main())
