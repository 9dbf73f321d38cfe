#!/usr/bin/env python3
"""Writes content/scenes/demo-interface.json, the interface building blocks' demo: a level
drawing under an interface canvas (scale chosen by the device, a safe-area child), a strip
at the bottom that slides and holds a snapping scroller of twelve cards, and a message panel
that slides down from the top. The round buttons at the top slide them: options brings the
message in (its cross sends it away), the struck-through eye sends the strip away and the
tiles bring it back. Deterministic; run it again after changing it."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "art/interface/interface.svg#"
CARDS = ["IconOptions", "IconBack", "IconNext", "IconClose", "IconLevels", "IconHideInterface",
         "IconFound", "IconLock", "IconSound", "IconOptions", "IconFound", "IconLevels"]
CARD, GAP, PAD = 360, 20, 10


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite=None, color=None, raycast=True):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = ART + sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size, color="#3b2614"):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": "MiddleCenter",
            "raycastTarget": False, "color": color}


def round_button(name, icon, anchor, pos, calls):
    return {"name": name, "components": [
        rect(anchor, pivot=anchor, pos=pos, size=(200, 200)), image("ButtonRound"),
        {"type": "Button", "onClick": calls}], "children": [
        {"name": "Icon", "components": [rect(size=(120, 120)), image(icon, raycast=False)]}]}


def call(ref, method):
    return [{"target": {"ref": ref}, "method": method}]


def card(i, icon):
    return {"name": f"Card{i + 1}", "components": [
        rect(size=(CARD, CARD)), image("PanelSquare"), {"type": "Button"}], "children": [
        {"name": "Icon", "components": [rect(pos=(0, 40), size=(170, 170)),
                                        image(icon, raycast=False)]},
        {"name": "Label", "components": [rect(pos=(0, -110), size=(300, 80)),
                                         text(f"Card {i + 1}", 56)]}]}


def scene():
    n = len(CARDS)
    content_width = n * CARD + (n - 1) * GAP + 2 * PAD
    first_centre = -content_width / 2 + PAD + CARD / 2
    backdrop = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 4,
                         "backgroundColor": "#9fd3e8"}]},
        {"name": "Sun", "position": [4.5, 2.2, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "art/demo-vector/sun.svg"}]},
        {"name": "Palm", "position": [-4, -2.5, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "art/demo-vector/props.svg#palm"}]},
        {"name": "Chest", "position": [1.5, -2.2, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "art/demo-vector/props.svg#chest"}]},
        {"name": "Parrot", "position": [-1, 0.3, 0],
         "components": [{"type": "SpriteRenderer",
                         "sprite": "art/demo-vector/props.svg#parrot"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    ]
    strip = {"id": 20, "name": "Strip", "components": [
        rect((0, 0), (1, 0), (0.5, 0), size=(0, 460)),
        {"type": "AnimatableInterfacePanel", "id": 24, "animatablePosition": 1,
         "positionAtZero": [0, -500], "positionAtOne": [0, 0], "animationDuration": 0.6,
         "safeAreaCompensation": "Bottom"}], "children": [
        {"name": "Background", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                              image(color="#fbf1d6d8")]},
        {"id": 21, "name": "View", "components": [
            rect((0, 0), (1, 1), size=(-80, -60)), image(color="#00000001"),
            {"type": "RectMask"},
            {"type": "ScrollViewSnappable", "content": {"ref": 23}, "window": {"ref": 22},
             "enableMouseScrolling": True, "enableSecondaryControls": True}], "children": [
            {"id": 22, "name": "Window", "components": [rect(size=(CARD + GAP, CARD + GAP))]},
            {"id": 23, "name": "Content", "components": [
                rect(pos=(-first_centre, 0), size=(content_width, CARD + GAP)),
                {"type": "HorizontalLayoutGroup", "spacing": GAP, "padding": [PAD, PAD, 0, 0],
                 "childAlignment": "MiddleCenter", "childControlWidth": False,
                 "childControlHeight": False, "childForceExpandWidth": False,
                 "childForceExpandHeight": False}],
             "children": [card(i, icon) for i, icon in enumerate(CARDS)]}]}]}
    message = {"id": 30, "name": "Message", "components": [
        rect((0.5, 1), pivot=(0.5, 1), pos=(0, -300), size=(1150, 400)), image("PanelWide"),
        {"type": "AnimatableInterfacePanel", "id": 34, "animatablePosition": 1,
         "positionAtZero": [0, 500], "positionAtOne": [0, -300], "animationDuration": 0.6,
         "safeAreaCompensation": "Top"}], "children": [
        {"name": "Text", "components": [rect((0, 0), (1, 1), size=(-420, -80), pos=(-90, 0)),
                                        text("Drag the cards, tap one, or use the wheel.", 64)]},
        round_button("Close", "IconClose", (1, 0.5), (-90, 0), call(34, "AnimateOut"))]}
    canvas = {"id": 10, "name": "Interface", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingLayerName": "Interface"},
        {"type": "CanvasScaler"}, {"type": "CanvasHelper"}], "children": [
        {"name": "SafeArea", "components": [rect((0, 0), (1, 1), size=(0, 0))], "children": [
            strip, message,
            round_button("Options", "IconOptions", (0, 1), (60, -60), call(34, "AnimateIn")),
            round_button("Hide", "IconHideInterface", (1, 1), (-60, -60), call(24, "AnimateOut")),
            round_button("Show", "IconLevels", (1, 1), (-300, -60), call(24, "AnimateIn"))]}]}
    return {"objects": backdrop + [canvas]}


def main():
    path = os.path.join(HERE, "demo-interface.json")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
