#!/usr/bin/env python3
"""Renders every made level (content/levels/levels.json, not marked placeholder) offscreen
and writes content/thumbnails/<Level>.png, the picture of the level selection and of the
popup's next level.
Usage: make_thumbnails.py --vorrelund BINARY [--size WxH] [LEVEL ...]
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


def main(argv):
    binary, size, only = None, "640x360", []
    it = iter(argv)
    for a in it:
        if a == "--vorrelund":
            binary = next(it)
        elif a == "--size":
            size = next(it)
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
            r = subprocess.run([binary, "--scene", name, "--frames", str(FRAMES), "--fixed-dt", "0.016666666666666666", "--seed", str(SEED),
                                "--screen", size, "--content-dir", HERE,
                                "--data-dir", os.path.join(tmp, "d"), "--config-dir", os.path.join(tmp, "c"),
                                "--capture", shot], env=env, capture_output=True, text=True)
            if r.returncode != 0 or not os.path.exists(shot):
                print(f"make_thumbnails: {name}: no picture (exit {r.returncode}) {r.stderr.strip()[:300]}",
                      file=sys.stderr)
                failed += 1
                continue
            dst = os.path.join(out_dir, name + ".png")
            if not (os.path.exists(dst) and open(dst, "rb").read() == open(shot, "rb").read()):
                shutil.copyfile(shot, dst)
            print(f"make_thumbnails: {name} -> thumbnails/{name}.png")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
