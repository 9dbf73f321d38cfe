#!/usr/bin/env python3
"""Renders every made level (content/levels/levels.json, not marked placeholder) offscreen
and writes content/thumbnails/<Level>.png, the picture of the level selection and of the
popup's next level.
Usage: make_thumbnails.py --vorrelund BINARY [--size WxH] [LEVEL ...]
       make_thumbnails.py --vorrelund BINARY --view X,Y,SIZE --size WxH --out FILE LEVEL
The second form takes a screenshot of one level with the camera at X,Y and a half view
height of SIZE (the documentation's pictures), through a copy of the content folder whose
scene has that camera.
Needs the SDL offscreen video driver (no display). A thumbnail whose pixels did not change
keeps its file."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = 45          # past the opening fade
SEED = 1             # motion phases: the same picture every time


def overlay(tmp, level, view):
    """A content folder of links to ours, with the level's scene replaced by one whose camera
    starts at the view."""
    root = os.path.join(tmp, "content")
    os.makedirs(root)
    for entry in os.listdir(HERE):
        if entry != "scenes":
            os.symlink(os.path.join(HERE, entry), os.path.join(root, entry))
    os.makedirs(os.path.join(root, "scenes"))
    for f in os.listdir(os.path.join(HERE, "scenes")):
        os.symlink(os.path.join(HERE, "scenes", f), os.path.join(root, "scenes", f))
    with open(os.path.join(HERE, "scenes.json"), encoding="utf-8") as f:
        path = next(s["path"] for s in json.load(f)["scenes"] if s["name"] == level)
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        scene = json.load(f)
    x, y, size = view
    for o in scene["objects"]:
        if o.get("name") == "Main Camera":
            o["position"] = [x, y, -10]
            for c in o["components"]:
                if c["type"] == "Camera":
                    c["orthographicSize"] = size
                if c["type"] == "CameraControls":
                    c["wantedOrthographicSize"] = size
                    c["disregardSaveGame"] = True
                    c["zoomToFitX"] = c["zoomToFitY"] = False
    dst = os.path.join(root, path)
    os.remove(dst)
    with open(dst, "w", encoding="utf-8") as f:
        json.dump(scene, f)
    return root


def fit_view(level):
    """The whole drawing: its bounds' centre, and the half height that shows all of it."""
    with open(os.path.join(HERE, "scenes.json"), encoding="utf-8") as f:
        path = next(s["path"] for s in json.load(f)["scenes"] if s["name"] == level)
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        scene = json.load(f)
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "CameraControls" and "spriteBounds" in c:
                b = c["spriteBounds"]
                cx, cy = b.get("center", [0, 0])[:2]
                return [cx, cy, b["size"][1] / 2]
    return [0, 0, 5]


def main(argv):
    binary, size, only, view, out = None, "640x360", [], None, None
    it = iter(argv)
    for a in it:
        if a == "--vorrelund":
            binary = next(it)
        elif a == "--size":
            size = next(it)
        elif a == "--view":
            view = [float(v) for v in next(it).split(",")]
        elif a == "--out":
            out = next(it)
        else:
            only.append(a)
    if not binary:
        print("make_thumbnails: --vorrelund BINARY is needed", file=sys.stderr)
        return 2
    with open(os.path.join(HERE, "levels", "levels.json"), encoding="utf-8") as f:
        levels = [l["name"] for l in json.load(f)["levels"] if not l.get("placeholder")]
    if only:
        levels = [l for l in levels if l in only]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    out_dir = os.path.join(HERE, "thumbnails")
    os.makedirs(out_dir, exist_ok=True)
    failed = 0
    for name in levels:
        with tempfile.TemporaryDirectory() as tmp:
            shot = os.path.join(tmp, "shot.png")
            content = overlay(tmp, name, view or fit_view(name))
            r = subprocess.run([binary, "--scene", name, "--frames", str(FRAMES),
                                "--fixed-dt", "0.016666666666666666", "--seed", str(SEED),
                                "--screen", size, "--content-dir", content,
                                "--data-dir", os.path.join(tmp, "d"), "--config-dir", os.path.join(tmp, "c"),
                                "--capture", shot], env=env, capture_output=True, text=True)
            if r.returncode != 0 or not os.path.exists(shot):
                print(f"make_thumbnails: {name}: no picture (exit {r.returncode}) {r.stderr.strip()[:300]}",
                      file=sys.stderr)
                failed += 1
                continue
            dst = out if out else os.path.join(out_dir, name + ".png")
            if not (os.path.exists(dst) and open(dst, "rb").read() == open(shot, "rb").read()):
                shutil.copyfile(shot, dst)
            print(f"make_thumbnails: {name} -> {os.path.relpath(dst)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
