#!/usr/bin/env python3
"""Writes the level selection ("Menu-LevelSelection") and the in-between screen
("Menu-InBetween"). Run from anywhere; rewrites content/scenes/<name>.json, or with --check
only fails when a committed scene differs from what this writes.

The level selection has one card per theme, each with a button per level named exactly like
the level scene. A button shows the level's thumbnail (content/thumbnails/<Level>.png, made
by content/make_thumbnails.py from the level itself) when one exists, else a tile in the
theme's colour with the level's number."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
ART = "art/menus/menus.svg#"

THEMES = [
    ("Forest", ["JungleTutorial", "Jungle", "TreetopWalk", "CampingTutorial", "Camping"], "#3f8f4e"),
    ("DryLands", ["FarmTutorial", "Farm", "Desert"], "#c98b3a"),
    ("City", ["SuburbTutorial", "Suburb", "BusStation", "City", "CarBlockades"], "#6a7fa0"),
    ("Snow", ["SnowTutorial", "SnowSki", "SnowMountain"], "#8fb8d8"),
    ("Band", ["Garage", "Studio", "Concert", "Disco", "Festival", "Parade"], "#b0508a"),
    ("Beach", ["BeachTutorial", "Beach", "BeachPuzzle", "Islands", "PirateShips"], "#2fa3b8"),
    ("Factory", ["LabTutorial", "Lab", "FactoryTutorial", "Factory", "FactoryPuzzle"], "#8a6a5a"),
]
# A card with more levels than this puts the rest in a second row in portrait.
ONE_ROW = 3
BUTTON = [300, 210]
INK = "#24476b"
# The sky behind the menus; the header and footer are cut from it, so cards pass under them.
SKY = "#9fd3f2"


class Ids:
    def __init__(self):
        self.n = 100

    def __call__(self):
        self.n += 1
        return self.n


def rect(**kw):
    c = {"type": "RectTransform"}
    c.update(kw)
    return c


def stretch(inset=0):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * inset, -2 * inset])


def text(value=None, term=None, size=48, color="#ffffff", align="MiddleCenter"):
    c = {"type": "Text", "fontSize": size, "alignment": align, "raycastTarget": False, "color": color}
    if term:
        c["term"] = term
    else:
        c["text"] = value
    return c


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "backgroundColor": SKY}, {"type": "AudioListener"}]}


def fade():
    return {"name": "ScreenFade", "components": [{"type": "ScreenFade"}]}


def screen_watch():
    """An empty canvas whose helper announces orientation and resolution changes. The menus
    keep their own canvas scale (the longer screen side is 2048 units), so the helper does
    not sit on their canvases, where it would apply the in-game interface scale."""
    return {"name": "ScreenWatch", "components": [rect(), {"type": "Canvas"}, {"type": "CanvasHelper"}]}


def sounds(*names):
    return {"name": "Sounds", "components": [{"type": "SoundResource", "mixer": "audio/mixer.json",
                                              "sounds": ["audio/sounds/%s.wav" % n for n in names]}]}


def canvas(name, children, order=0):
    return {"name": name, "components": [
        rect(), {"type": "Canvas", "sortingLayerName": "Interface", "sortingOrder": order},
        {"type": "CanvasScaler", "referenceSize": 2048}], "children": children}


def round_button(ids, name, icon, calls, pos, anchor):
    return {"id": ids(), "name": name, "components": [
        rect(anchorMin=anchor, anchorMax=anchor, anchoredPosition=pos, sizeDelta=[140, 140]),
        {"type": "Image", "sprite": ART + "roundButton"},
        {"type": "Button", "transition": "SpriteSwap", "highlightedSprite": ART + "roundButtonHover",
         "selectedSprite": ART + "roundButtonHover", "onClick": calls}],
        "children": [{"name": "Icon", "components": [
            rect(sizeDelta=[90, 90]), {"type": "Image", "sprite": ART + icon, "raycastTarget": False}]}]}


def level_button(ids, ui, level, index, card_id, color):
    bid, dot, comp = ids(), ids(), ids()
    thumb = os.path.join(CONTENT, "thumbnails", level + ".png")
    if os.path.exists(thumb):
        picture = {"name": "Picture", "components": [
            stretch(14), {"type": "Image", "sprite": "thumbnails/" + level + ".png", "raycastTarget": False}]}
    else:
        picture = {"name": "Picture", "components": [
            stretch(14), {"type": "Image", "color": color, "raycastTarget": False}],
            "children": [{"name": "Number", "components": [
                stretch(), text(str(index + 1), size=110, color="#ffffffcc")]}]}
    return {"id": bid, "name": level, "components": [
        rect(sizeDelta=BUTTON),
        {"type": "LayoutElement", "preferredWidth": BUTTON[0], "preferredHeight": BUTTON[1]},
        {"type": "Image", "sprite": ART + "frame"},
        {"type": "Button", "transition": "SpriteSwap",
         "onClick": [{"target": {"ref": comp}, "method": "Play"},
                     {"target": {"ref": ui}, "method": "PlayButtonSound"}],
         "onSelect": [{"target": {"ref": comp}, "method": "OnSelect"}]},
        {"type": "LevelSelectionButton", "id": comp, "parentThemeRect": {"ref": card_id}, "dot": {"ref": dot}}],
        "children": [picture, {"id": dot, "name": "Dot", "components": [
            rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[6, -6], sizeDelta=[72, 72]),
            {"type": "Image", "sprite": ART + "dotLocked", "raycastTarget": False}]}]}


def theme_card(ids, ui, name, levels, color):
    card, row1, row2, element = ids(), ids(), ids(), ids()
    buttons = [level_button(ids, ui, l, i, card, color) for i, l in enumerate(levels)]
    row = {"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter",
           "childForceExpandWidth": False, "childForceExpandHeight": False}
    components = [
        rect(),
        {"type": "LayoutElement", "id": element},
        {"type": "Image", "sprite": ART + "card", "raycastTarget": False},
        {"type": "VerticalLayoutGroup", "spacing": 18, "padding": [40, 40, 24, 36],
         "childAlignment": "UpperCenter", "childForceExpandWidth": False, "childForceExpandHeight": False}]
    if len(levels) > ONE_ROW:
        components.append({"type": "LevelSelectionLargeThemeHelper", "themeLayoutElement": {"ref": element},
                           "firstRowParent": {"ref": row1}, "secondRowParent": {"ref": row2},
                           "secondRowTransforms": [{"ref": b["id"]} for b in buttons[ONE_ROW:]]})
    return {"id": card, "name": name, "components": components, "children": [
        {"name": "Title", "components": [
            rect(sizeDelta=[600, 70]), {"type": "LayoutElement", "preferredWidth": 600, "preferredHeight": 70},
            text(term="Interface/Theme" + name, size=56, color=INK)]},
        {"id": row1, "name": "Row1", "components": [rect(), dict(row)], "children": buttons},
        {"id": row2, "name": "Row2", "components": [rect(), dict(row)], "children": []}]}


def level_selection():
    ids = Ids()
    ui, es, content, scroll, header, footer, settings, template = (ids() for _ in range(8))
    eng, chi, bottom, window = ids(), ids(), ids(), ids()
    cards = [theme_card(ids, ui, n, ls, c) for n, ls, c in THEMES]
    first = cards[0]["children"][1]["children"][0]["id"]
    label_template = {"id": template, "name": "LabelTemplate", "active": False, "components": [
        rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[14, -10], sizeDelta=[200, 60]),
        {"type": "Image", "sprite": ART + "pill", "raycastTarget": False}],
        "children": [{"name": "Text", "components": [stretch(), text(term="Interface/New", size=38)]}]}
    return {"objects": [
        camera(), fade(), screen_watch(), sounds("Error", "TickTi", "Toot"),
        {"id": es, "name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas("Canvas", [
            {"id": scroll, "name": "Scroller", "components": [
                stretch(), {"type": "Image", "color": "#00000000"}, {"type": "RectMask"},
                {"type": "ScrollViewSnappable", "content": {"ref": content}, "window": {"ref": window},
                 "scrollHorizontally": True, "enableMouseScrolling": True, "enableSecondaryControls": True}],
             "children": [{"id": window, "name": "Window", "components": [rect(sizeDelta=[1000, 500])]},
                          {"id": content, "name": "Content", "components": [
                 rect(sizeDelta=[0, 0]),
                 {"type": "HorizontalLayoutGroup", "spacing": 100, "childAlignment": "MiddleCenter",
                  "childForceExpandWidth": False, "childForceExpandHeight": False},
                 {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"}],
                 "children": cards}]},
            {"id": header, "name": "Header", "components": [rect(sizeDelta=[2600, 230]), {"type": "Image", "color": SKY}],
             "children": [
                {"id": eng, "name": "Logo", "components": [
                    stretch(), text("<b>Vorrelund</b>", size=150, color="#ffffff")]},
                {"id": chi, "name": "LogoChinese", "active": False, "components": [
                    stretch(), text("<b>Vorrelund</b>\n沃雷伦德", size=100, color="#ffffff")]}]},
            {"id": footer, "name": "Footer", "components": [rect(sizeDelta=[2600, 180]), {"type": "Image", "color": SKY}],
             "children": [
                round_button(ids, "Settings", "gear", [{"target": {"ref": ui}, "method": "PlayButtonSound"},
                                                       {"target": {"ref": ui}, "method": "ToggleSettingsPanel"}],
                             [-120, -20], [0.5, 0.5]),
                round_button(ids, "Credits", "star", [{"target": {"ref": ui}, "method": "OpenCredits"}],
                             [120, -20], [0.5, 0.5])]},
            {"template": "templates/SettingsPanel.json", "id": settings, "name": "SettingsPanel"},
            label_template]),
        {"id": bottom, "name": "BottomCanvas", "components": [rect()]},
        {"name": "LevelSelection", "components": [{
            "type": "LevelSelectionInterface", "id": ui,
            "levelLock": ART + "dotLocked", "levelAvailable": ART + "dotAvailable",
            "levelInProgress": ART + "dotInProgress", "levelDone": ART + "dotDone",
            "labelTemplate": {"ref": template},
            "levelButtonNormalHover": ART + "frameHover",
            "levelButtonControllerHover": ART + "frameControllerHover",
            "levelSelectionFirstSelected": {"ref": first},
            "settingsPanel": {"ref": settings}, "header": {"ref": header}, "footer": {"ref": footer},
            "bottomCanvas": {"ref": bottom}, "scroller": {"ref": scroll},
            "englishLogo": {"ref": eng}, "chineseLogo": {"ref": chi}}]},
    ]}


def body(ids, name, title, lines, buttons, active):
    return {"id": ids(), "name": name, "active": active, "components": [stretch()], "children": [
        {"name": "Title", "components": [rect(anchoredPosition=[0, 330], sizeDelta=[1100, 240]),
                                         text(term=title, size=88, color=INK)]},
        {"name": "Text", "components": [rect(anchoredPosition=[0, 90], sizeDelta=[1100, 260]),
                                        text(term=lines, size=52, color=INK)]}] + buttons}


def wide_button(bid, name, term, calls, pos):
    return {"id": bid, "name": name, "components": [
        rect(anchoredPosition=pos, sizeDelta=[560, 150]),
        {"type": "Image", "sprite": ART + "frame"},
        {"type": "Button", "transition": "SpriteSwap", "highlightedSprite": ART + "frameHover",
         "selectedSprite": ART + "frameHover", "onClick": calls}],
        "children": [{"name": "Label", "components": [stretch(10), text(term=term, size=56)]}]}


def in_between():
    ids = Ids()
    ui, rate, done, avail, unavail = (ids() for _ in range(5))
    b = {k: ids() for k in ("rateYes", "rateFeedback", "rateContinue", "doneSignup", "doneContinue",
                            "subscribe", "availContinue")}

    def call(m):
        return {"target": {"ref": ui}, "method": m}
    rate_body = body(ids, "RateGame", "Interface/RateTitle", "Interface/RateText", [
        wide_button(b["rateYes"], "Rate", "Interface/RateYes", [call("PlaySoundButton"), call("RateGame")], [-320, -200]),
        wide_button(b["rateFeedback"], "Feedback", "Interface/SendFeedback",
                    [call("PlaySoundButton"), call("SendFeedback")], [320, -200]),
        wide_button(b["rateContinue"], "Continue", "Interface/Continue", [call("Continue")], [0, -390])], True)
    unavailable = {"id": unavail, "name": "SignupUnavailable", "components": [stretch()], "children": [
        wide_button(b["doneSignup"], "Signup", "Interface/Newsletter",
                    [call("PlaySoundButton"), call("ShowSignupOptions")], [-320, -200]),
        wide_button(b["doneContinue"], "Continue", "Interface/Continue", [call("Continue")], [320, -200])]}
    available = {"id": avail, "name": "SignupAvailable", "active": False, "components": [stretch()], "children": [
        wide_button(b["subscribe"], "Subscribe", "Interface/Subscribe",
                    [call("PlaySoundButton"), call("OpenWebSubscribe")], [-320, -200]),
        wide_button(b["availContinue"], "Continue", "Interface/Continue", [call("Continue")], [320, -200])]}
    done_body = body(ids, "GameCompleted", "Interface/GameCompletedTitle", "Interface/GameCompletedText",
                     [unavailable, available], False)
    return {"objects": [
        camera(), fade(), sounds("Toot"),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas("Canvas", [
            {"name": "Panel", "components": [stretch(60),
                                             {"type": "Image", "sprite": ART + "card", "raycastTarget": False}]},
            rate_body, done_body]),
        {"name": "InBetween", "components": [{
            "type": "InBetweenInterface", "id": ui,
            "rateGamePanel": {"ref": rate_body["id"]}, "gameCompletedPanel": {"ref": done_body["id"]},
            "signupAvailablePanel": {"ref": avail}, "signupUnavailablePanel": {"ref": unavail},
            "firstSelectedRate": {"ref": b["rateYes"]}, "firstSelectedGameCompleted": {"ref": b["doneSignup"]},
            "firstSelectedSignupAvailable": {"ref": b["subscribe"]},
            "firstSelectedSignupUnavailable": {"ref": b["doneSignup"]}}]},
    ]}


def write(name, scene, check):
    """Writes the scene, or with check only answers whether the committed file matches."""
    path = os.path.join(HERE, name + ".json")
    text = json.dumps(scene, indent=1, ensure_ascii=False) + "\n"
    if check:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return True
        print(f"{os.path.basename(__file__)}: {name}.json differs from its generator", file=sys.stderr)
        return False
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return True


def main(argv):
    check = "--check" in argv
    ok = write("Menu-LevelSelection", level_selection(), check)
    ok = write("Menu-InBetween", in_between(), check) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
