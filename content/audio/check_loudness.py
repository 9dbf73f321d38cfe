#!/usr/bin/env python3
"""Checks every clip in content/audio/sounds/: fails when a clip clips (peak at or above
-1 dBFS) or when its loudness (short-term maximum, LUFS) is far from its category's target:
interface sounds and voices about -16, ambience quieter (-28), music -22.
Usage: check_loudness.py [DIR]   Exit 0 when every clip passes, 1 with a line per fault.
Ogg files are decoded with sox."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_sounds import PEAK_LIMIT_DB, TARGETS, category  # noqa: E402
from synth import dsp, loudness  # noqa: E402


def load(path):
    if path.endswith(".wav"):
        try:
            return dsp.read_wav(path)
        except ValueError:
            pass
    if shutil.which("sox") is None:
        raise RuntimeError("sox is needed to read " + os.path.basename(path))
    with tempfile.TemporaryDirectory() as tmp:
        w = os.path.join(tmp, "x.wav")
        subprocess.run(["sox", path, "-b", "16", "-c", "1", w], check=True)
        return dsp.read_wav(w)


def check(folder):
    faults = []
    for f in sorted(os.listdir(folder)):
        name, ext = os.path.splitext(f)
        if ext not in (".wav", ".ogg"):
            continue
        x, rate = load(os.path.join(folder, f))
        pk = loudness.peak_dbfs(x)
        lu = loudness.short_term_max(x, rate)
        target, tol = TARGETS[category(name)]
        line = f"{f}: peak {pk:.1f} dBFS, {lu:.1f} LUFS (target {target:.0f} ±{tol:.0f})"
        if pk >= PEAK_LIMIT_DB:
            faults.append(line + ": clips")
        elif abs(lu - target) > tol:
            faults.append(line + (": too loud" if lu > target else ": too quiet"))
        else:
            print(line)
    for fl in faults:
        print("check_loudness: " + fl, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "sounds")))
