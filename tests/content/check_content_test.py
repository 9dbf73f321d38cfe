#!/usr/bin/env python3
"""The content checker against tests/content/broken, a level with each fault once: every
fault is reported with its scene and object path, and the exit status is 1.
Usage: check_content_test.py VORRELUND_BINARY"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

EXPECTED = [
    "Broken: loads with a warning: WARNING: unknown component type NoSuchType",
    "Broken: Targets/Ghost: Findable without a BoxCollider2D",
    "Broken: Targets/Nameless: no name in 'de'",
    "Broken: Targets/Hintless: no hint in 'de'",
    "Broken: Targets/Flea: too small: 10 px at the closest zoom on 1280x720",
    "Broken: Targets/Hidden: only 0 % visible",
    "Broken: Targets/twin: a second target named 'twin' (first: Targets/Twin)",
    "Broken: 7 targets; a regular level has 10 to 16",
    "Broken: Props/Wheel: TriggerButton.OnButtonPress: calls Explode, which the object Props/Wheel does not have",
    "Broken: Props/Wheel: TriggerButton.soundOnDown: sound 'Missing' has no clip",
    "Broken: Props/Silent Ambience: ambient source without a clip",
    "Broken: Props/Short Road: LinePath has zero length",
    "Broken: Main Camera: empty backdrop in landscape views",
    "Broken: Main Camera: empty backdrop in portrait views",
    "Broken: Props/Lost Art: sprite 'art/nothing.png#X': no file art/nothing.png",
    "Broken: no thumbnail thumbnails/Broken.png",
]
# Targets that are fine apart from their planted fault must not be reported for another.
CLEAN = ["Targets/Twin:", "Targets/Flea: no", "Targets/Hidden: no", "Targets/Ghost: no"]


def main():
    binary = sys.argv[1]
    r = subprocess.run([sys.executable, os.path.join(ROOT, "content", "check_content.py"),
                        "--content", os.path.join(HERE, "broken"), "--vorrelund", binary],
                       capture_output=True, text=True)
    lines = r.stdout.splitlines()
    failed = []
    if r.returncode != 1:
        failed.append(f"exit status {r.returncode}, not 1")
    for e in EXPECTED:
        if not any(l.startswith(e) for l in lines):
            failed.append(f"not reported: {e}")
    for c in CLEAN:
        for l in lines:
            if c in l:
                failed.append(f"reported without cause: {l}")
    if failed:
        print("\n".join(failed) + "\n--- checker output:\n" + r.stdout + r.stderr)
        return 1
    print(f"{len(EXPECTED)} faults reported")
    return 0


if __name__ == "__main__":
    sys.exit(main())
