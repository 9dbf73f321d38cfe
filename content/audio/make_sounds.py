#!/usr/bin/env python3
"""Makes the game's sound clips into content/audio/sounds/:
  interface and reaction sounds  Tap, Pop, Click, Error, Latch, Splash, Engine, Honk, Bird,
                                 Crowd, Drum, Creak, Whoosh, and each areas/*.py module's
                                 (areas/README.md)
  voices                         every entry of voices.json (wordless, from a style and a seed)
  ambient beds                   one seamless loop per theme, Ambient<Theme>.ogg
  music                          each music/*.json note file rendered to Music<Name>.ogg
then levels every clip to its loudness target and refuses to write one that would clip.
Usage: make_sounds.py [--only NAME ...]   Deterministic: the same inputs give the same bytes.
Needs sox (Ogg Vorbis) for the .ogg files; everything else is Python's standard library."""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from synth import dsp, loudness  # noqa: E402
from synth.voices import voice  # noqa: E402

OUT = os.path.join(HERE, "sounds")
R = dsp.RATE

# Loudness targets in LUFS (short-term maximum) and the tolerance the check allows.
TARGETS = {"ui": (-16.0, 3.0), "ambient": (-28.0, 4.0), "music": (-22.0, 4.0)}
PEAK_LIMIT_DB = -1.0      # nothing may reach this
PEAK_CEILING_DB = -1.5    # where levelling stops raising a clip


def category(name):
    if name.startswith("Ambient"):
        return "ambient"
    if name.startswith("Music"):
        return "music"
    return "ui"


# ---------------------------------------------------------------- reaction sounds
def tap(r):
    body = dsp.env(dsp.osc(lambda t: 640 - 900 * t, 0.09), 0.001, 0.08)
    click = dsp.gain(dsp.env(dsp.noise(0.012, r), 0.0005, 0.011), 0.3)
    return dsp.biquad(dsp.mix(body, click), "lowpass", 3000)


def pop(r):
    n = dsp.biquad(dsp.noise(0.25, r), "bandpass", 900, q=1.2)
    return dsp.env(dsp.mix(n, dsp.gain(dsp.osc(lambda t: 300 + 600 * t, 0.25), 0.3)), 0.01, 0.2)


def click(r):
    return dsp.env(dsp.osc(1800, 0.035), 0.001, 0.03)


def error(r):
    a = dsp.env(dsp.osc(330, 0.14, "square"), 0.005, 0.03)
    b = dsp.env(dsp.osc(247, 0.22, "square"), 0.005, 0.08)
    return dsp.biquad(dsp.concat(a, b), "lowpass", 2500)


def latch(r):
    k1 = dsp.env(dsp.biquad(dsp.noise(0.03, r), "bandpass", 3000, q=3), 0.001, 0.025)
    k2 = dsp.env(dsp.mix(dsp.biquad(dsp.noise(0.05, r), "bandpass", 1800, q=4),
                         dsp.gain(dsp.osc(900, 0.05), 0.4)), 0.001, 0.045)
    return dsp.mix(k1, k2, at=[0, int(0.07 * R)])


def splash(r):
    n = dsp.biquad(dsp.noise(0.7, r), "lowpass", 3500)
    n = dsp.env(n, 0.01, 0.6)
    drops = [dsp.gain(dsp.env(dsp.osc(lambda t, f=r.uniform(900, 1800): f * (1 + 3 * t), 0.05), 0.002, 0.04),
                      0.4) for _ in range(6)]
    return dsp.mix(n, *drops, at=[0] + [int(r.uniform(0.05, 0.5) * R) for _ in drops])


def engine(r):
    dur = 1.6
    s = dsp.osc(lambda t: 55 + 25 * min(1, t / 0.5), dur, "saw")
    s = dsp.mul(s, dsp.lfo(dur, 18, 0.35))
    s = dsp.biquad(dsp.mix(s, dsp.gain(dsp.brown(dur, r), 0.3)), "lowpass", 700)
    return dsp.env(s, 0.15, 0.5)


def honk(r):
    s = dsp.mix(dsp.osc(392, 0.35, "square"), dsp.osc(494, 0.35, "square"))
    return dsp.env(dsp.biquad(s, "lowpass", 1800), 0.01, 0.08)


def bird(r):
    return voice("chirp", 7)


def crowd(r):
    dur = 2.0
    parts = [dsp.gain(voice(r.choice(["giggle", "hm"]), k), 0.5) for k in range(10)]
    return dsp.env(dsp.mix(dsp.gain(dsp.biquad(dsp.noise(dur, r), "bandpass", 600, q=0.7), 0.15), *parts,
                           at=[0] + [int(r.uniform(0, 1.4) * R) for _ in parts]), 0.2, 0.5)


def drum(r):
    body = dsp.env(dsp.osc(lambda t: 140 - 200 * t, 0.3), 0.001, 0.28)
    hit = dsp.gain(dsp.env(dsp.biquad(dsp.noise(0.05, r), "bandpass", 1500, q=1), 0.001, 0.04), 0.5)
    return dsp.mix(body, hit)


def creak(r):
    dur = 0.6
    s = dsp.osc(lambda t: 180 + 120 * math.sin(t * 7), dur, "pulse")
    s = dsp.mul(s, dsp.lfo(dur, 40, 0.9))
    return dsp.env(dsp.biquad(s, "bandpass", 1200, q=2), 0.05, 0.3)


def whoosh(r):
    dur = 0.5
    n = dsp.noise(dur, r)
    out = dsp.biquad(n, "bandpass", 1200, q=0.8)
    return dsp.env(out, 0.2, 0.3)


EFFECTS = {"Tap": tap, "Pop": pop, "Click": click, "Error": error, "Latch": latch, "Splash": splash,
           "Engine": engine, "Honk": honk, "Bird": bird, "Crowd": crowd, "Drum": drum,
           "Creak": creak, "Whoosh": whoosh}


# ---------------------------------------------------------------- ambient beds
AMBIENT_SECONDS = 8.0
FOLD = 0.5


def bed(r, layers):
    dur = AMBIENT_SECONDS + FOLD
    return dsp.loop_seam(dsp.mix(*[l(dur) for l in layers]), FOLD)


def events(r, dur, make, count):
    sigs = [make(k) for k in range(count)]
    at = [int(r.uniform(0, dur - len(s) / R - 0.05) * R) for s in sigs]
    return dsp.mix(dsp.silence(dur), *sigs, at=[0] + at)


def amb_jungle(r):
    return bed(r, [lambda d: dsp.gain(dsp.biquad(dsp.brown(d, r), "lowpass", 700), 0.5),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("chirp", 100 + k), 0.3), 7),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("hoot", 200 + k), 0.12), 1)])


def amb_farm(r):
    return bed(r, [lambda d: dsp.gain(dsp.biquad(dsp.brown(d, r), "lowpass", 500), 0.4),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("chirp", 300 + k), 0.2), 4),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("quack", 310 + k), 0.15), 2),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("growl", 320 + k), 0.1), 1)])


def amb_street(r):
    return bed(r, [lambda d: dsp.gain(dsp.biquad(dsp.brown(d, r), "lowpass", 300), 0.7),
                   lambda d: dsp.gain(dsp.biquad(dsp.noise(d, r), "bandpass", 900, q=0.5), 0.05),
                   lambda d: events(r, d, lambda k: dsp.gain(engine(r), 0.25), 2),
                   lambda d: events(r, d, lambda k: dsp.gain(voice("hm", 400 + k), 0.1), 3)])


def amb_snow(r):
    def wind(d):
        n = dsp.biquad(dsp.noise(d, r), "bandpass", 500, q=1.5)
        return dsp.gain(dsp.mul(n, dsp.lfo(d, 0.25, 0.6, 1.0)), 0.5)
    return bed(r, [wind, lambda d: dsp.gain(dsp.biquad(dsp.brown(d, r), "lowpass", 250), 0.4)])


def amb_band(r):
    return bed(r, [lambda d: dsp.gain(dsp.biquad(dsp.noise(d, r), "bandpass", 700, q=0.6), 0.12),
                   lambda d: events(r, d, lambda k: dsp.gain(voice(("giggle", "hm")[k % 2], 500 + k), 0.15), 10),
                   lambda d: dsp.gain(render_notes(load_notes("crowd-band"), d), 0.3)])


def amb_surf(r):
    def surf(d):
        n = dsp.biquad(dsp.noise(d, r), "lowpass", 1800)
        swell = [0.35 + 0.65 * max(0.0, math.sin(2 * math.pi * i / R / 4.25)) ** 2 for i in range(len(n))]
        return dsp.mul(n, swell)
    return bed(r, [surf, lambda d: events(r, d, lambda k: dsp.gain(voice("chirp", 600 + k), 0.15), 2)])


def amb_machines(r):
    def hum(d):
        return dsp.gain(dsp.mix(dsp.osc(50, d, "saw"), dsp.gain(dsp.osc(100, d), 0.5)), 0.15)

    def clank(k):
        return dsp.gain(latch(r), 0.4)
    return bed(r, [lambda d: dsp.biquad(hum(d), "lowpass", 400),
                   lambda d: events(r, d, clank, 6),
                   lambda d: dsp.gain(dsp.biquad(dsp.noise(d, r), "highpass", 4000), 0.03)])


AMBIENT = {"AmbientJungle": amb_jungle, "AmbientFarm": amb_farm, "AmbientStreet": amb_street,
           "AmbientSnow": amb_snow, "AmbientBand": amb_band, "AmbientSurf": amb_surf,
           "AmbientMachines": amb_machines}


# ---------------------------------------------------------------- music
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def pitch(n):
    """'A4' -> 440 Hz; sharps with '#', flats with 'b'."""
    name, rest = n[0], n[1:]
    semis = NOTE[name]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def load_notes(name):
    with open(os.path.join(HERE, "music", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def instrument(kind, freq, dur, r):
    if kind == "bass":
        s = dsp.biquad(dsp.osc(freq, dur, "saw"), "lowpass", 400)
        return dsp.env(s, 0.005, dur * 0.6)
    if kind == "lead":
        s = dsp.mix(dsp.osc(freq, dur, "square"), dsp.gain(dsp.osc(freq * 1.005, dur, "saw"), 0.5))
        return dsp.env(dsp.biquad(s, "lowpass", 2500), 0.01, dur * 0.4)
    if kind == "keys":
        s = dsp.mix(dsp.osc(freq, dur), dsp.gain(dsp.osc(freq * 2, dur), 0.3))
        return dsp.env(s, 0.005, dur * 0.8)
    if kind == "kick":
        return dsp.env(dsp.osc(lambda t: 120 - 300 * t, 0.2), 0.001, 0.19)
    if kind == "snare":
        return dsp.env(dsp.mix(dsp.biquad(dsp.noise(0.15, r), "bandpass", 2000, q=0.8),
                               dsp.gain(dsp.osc(200, 0.15), 0.3)), 0.001, 0.14)
    if kind == "hat":
        return dsp.env(dsp.biquad(dsp.noise(0.05, r), "highpass", 7000), 0.001, 0.045)
    raise ValueError(f"unknown instrument '{kind}'")


def render_notes(song, length=None):
    """Note data: {"bpm": 100, "bars": 4, "tracks": [{"instrument": "bass", "volume": 0.5,
    "notes": [[beat, "E2", beats], ...]}]}; drums take null for the pitch. The result is one
    loop of `bars` bars of four beats (or `length` seconds, repeating)."""
    r = dsp.rng(song.get("seed", 1))
    beat = 60.0 / song["bpm"]
    loop = song["bars"] * 4 * beat
    total = length or loop
    out = dsp.silence(total + 1.0)
    for tr in song["tracks"]:
        vol = tr.get("volume", 0.5)
        cache = {}
        for start, note, beats in tr["notes"]:
            key = (note, beats)
            if key not in cache:
                f = pitch(note) if note else 0
                cache[key] = dsp.gain(instrument(tr["instrument"], f, beats * beat, r), vol)
            sig = cache[key]
            t = start * beat
            while t < total:
                i0 = int(t * R)
                for i, v in enumerate(sig):
                    if i0 + i < len(out):
                        out[i0 + i] += v
                t += loop
    # Fold the ring-out past the end back onto the start, so the loop is seamless.
    n = int(total * R)
    for i in range(n, len(out)):
        out[i - n] += out[i]
    return out[:n]


# ---------------------------------------------------------------- levelling and output
def level(name, x):
    """Scales a clip to its category's loudness target. A clip whose peaks would pass the
    ceiling on the way goes through a soft limiter (tanh, transparent at low levels), and
    the gain is found again, a few rounds."""
    target, _ = TARGETS[category(name)]
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    y = x
    g = 1.0
    for _ in range(4):
        now = loudness.short_term_max(y, R)
        g *= 10 ** ((target - now) / 20)
        y = dsp.gain(x, g)
        if dsp.peak(y) <= ceiling:
            return y
        y = [ceiling * math.tanh(v / ceiling) for v in y]
    return y


def write(name, x, ogg=False):
    x = level(name, x)
    if loudness.peak_dbfs(x) >= PEAK_LIMIT_DB:
        raise SystemExit(f"make_sounds: {name} would clip")
    if not ogg:
        dsp.write_wav(os.path.join(OUT, name + ".wav"), x)
        return
    if shutil.which("sox") is None:
        raise SystemExit("make_sounds: sox is needed for the Ogg Vorbis files")
    with tempfile.TemporaryDirectory() as tmp:
        w = os.path.join(tmp, "x.wav")
        dsp.write_wav(w, x)
        o = os.path.join(tmp, "x.ogg")
        subprocess.run(["sox", "-R", w, "-C", "2", o], check=True)
        dst = os.path.join(OUT, name + ".ogg")
        if not (os.path.exists(dst) and open(dst, "rb").read() == open(o, "rb").read()):
            shutil.copyfile(o, dst)


def area_effects():
    """Effects of an area of the game (the interface, the menus, a theme), one module each in
    areas/: a module's EFFECTS maps a clip name to a function of a random generator that
    returns the samples, like the table above. A name given twice is an error."""
    import importlib.util
    out = {}
    folder = os.path.join(HERE, "areas")
    if not os.path.isdir(folder):
        return out
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".py") or f.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("areas_" + f[:-3], os.path.join(folder, f))
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        for name, fn in mod.EFFECTS.items():
            if name in out or name in EFFECTS:
                raise SystemExit(f"make_sounds: {name} is made twice (areas/{f})")
            out[name] = fn
    return out


def main(argv):
    only = set(argv[argv.index("--only") + 1:]) if "--only" in argv else None
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(HERE, "voices.json"), encoding="utf-8") as f:
        voices = json.load(f)["voices"]
    jobs = []
    for name, fn in {**EFFECTS, **area_effects()}.items():
        jobs.append((name, lambda fn=fn, name=name: fn(dsp.rng(name)), False))
    for name, (style, seed) in voices.items():
        jobs.append((name, lambda s=style, k=seed: voice(s, k), False))
    for name, fn in AMBIENT.items():
        jobs.append((name, lambda fn=fn, name=name: fn(dsp.rng(name)), True))
    music_dir = os.path.join(HERE, "music")
    for f in sorted(os.listdir(music_dir)):
        if f.endswith(".json") and not f.startswith("crowd-"):
            song = f[:-5]
            jobs.append(("Music" + "".join(p.capitalize() for p in song.split("-")),
                         lambda s=song: render_notes(load_notes(s)), True))
    for name, make, ogg in jobs:
        if only and name not in only:
            continue
        write(name, make(), ogg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
