#!/usr/bin/env python3
"""The content tools on bad input: the loudness check fails a clip that clips and one far
from its target, and passes a levelled one; the level builder refuses a description with a
wiring to a missing name, a target without a language's text, an unknown art kind or a
sound without a clip, naming the level and the cause, and writes nothing for it."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(ROOT, "content")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(CONTENT, "audio"))

from synth import dsp  # noqa: E402


def run(*args):
    return subprocess.run([sys.executable, *args], capture_output=True, text=True)


class LoudnessCheck(unittest.TestCase):
    def test_clipping_and_quiet_clips_fail_and_a_levelled_one_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            tone = dsp.osc(440, 0.5)
            dsp.write_wav(os.path.join(tmp, "Loud.wav"), dsp.gain(tone, 1.0))       # 0 dBFS
            dsp.write_wav(os.path.join(tmp, "Quiet.wav"), dsp.gain(tone, 0.01))     # -40 dBFS
            # A sine at -16 LUFS sits 3 dB below its peak: about 0.22 of full scale here.
            dsp.write_wav(os.path.join(tmp, "Good.wav"), dsp.gain(tone, 10 ** (-16.0 / 20) * 1.35))
            r = run(os.path.join(CONTENT, "audio", "check_loudness.py"), tmp)
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            self.assertIn("Loud.wav", r.stderr)
            self.assertIn("clips", r.stderr)
            self.assertIn("Quiet.wav", r.stderr)
            self.assertIn("too quiet", r.stderr)
            self.assertIn("Good.wav", r.stdout)
            self.assertNotIn("Good.wav", r.stderr)


MINIMAL = """{
 "name": "Probe", "theme": "forest", "seed": 1, "size": [28, 12],
 "sounds": ["Tap"],
 "art": {"Sky": {"kind": "sky"}, "Rock": {"kind": KIND}, "Frog": {"kind": "frog"}},
 "backdrop": [{"art": "Sky", "at": [0, -3]}],
 "props": [{"name": "Rock", "art": "Rock", "at": [0, 0],
            "react": {"kind": "button", "sound": SOUND, "onPress": [{"target": TARGET, "method": "SetActive", "arg": false}]}}],
 "targets": [{"name": "Frog", "art": "Frog", "at": [1, 0], "voice": "Hallo",
              "text": TEXT}]
}"""


class LevelBuilder(unittest.TestCase):
    def build(self, **over):
        values = {"KIND": '"rock"', "SOUND": '"Pop"', "TARGET": '"Rock"',
                  "TEXT": '{"en": ["Frog", "On the [rock]"], "de": ["Frosch", "Auf dem [Stein]"],'
                          ' "fr": ["Grenouille", "Sur le [rocher]"], "es": ["Rana", "En la [roca]"],'
                          ' "nl": ["Kikker", "Op de [steen]"], "it": ["Rana", "Sulla [roccia]"],'
                          ' "pt-BR": ["Sapo", "Na [pedra]"], "ja": ["カエル", "[岩]の上"],'
                          ' "zh-CN": ["青蛙", "在[石头]上"], "ko": ["개구리", "[바위] 위"],'
                          ' "ar": ["ضفدع", "على [الصخرة]"]}'}
        values.update(over)
        text = MINIMAL
        for k, v in values.items():
            text = text.replace(k, v)
        with tempfile.TemporaryDirectory() as tmp:
            # A copy of the tools in a scratch content folder, so nothing real is touched.
            c = os.path.join(tmp, "content")
            for d in ("art", "levels", "l10n", "audio"):
                src = os.path.join(CONTENT, d)
                ignore = shutil.ignore_patterns("*.svg", "*.png", "*.art.json", "*.sheet.json",
                                                "*.ogg", "__pycache__", "*.level.json")
                shutil.copytree(src, os.path.join(c, d), ignore=ignore)
            os.makedirs(os.path.join(c, "scenes"))
            with open(os.path.join(c, "levels", "Probe.level.json"), "w", encoding="utf-8") as f:
                f.write(text)
            r = run(os.path.join(c, "levels", "build_level.py"), "Probe")
            wrote = os.path.exists(os.path.join(c, "scenes", "Probe.json"))
        return r, wrote

    def test_a_sound_description_builds(self):
        r, wrote = self.build()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(wrote)

    def test_faults_are_refused_with_the_level_and_the_cause(self):
        cases = [
            ({"TARGET": '"Nobody"'}, "Probe: Rock: wiring to 'Nobody', which does not exist"),
            ({"TEXT": '{"en": ["Frog", "On the [rock]"]}'}, "target 'Frog' has no 'de' name and hint"),
            ({"KIND": '"spaceship"'}, "art 'Rock': unknown kind 'spaceship'"),
            ({"SOUND": '"Kazoo"'}, "sound 'Kazoo' has no clip"),
        ]
        for over, message in cases:
            with self.subTest(message=message):
                r, wrote = self.build(**over)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertFalse(wrote)


if __name__ == "__main__":
    unittest.main()
