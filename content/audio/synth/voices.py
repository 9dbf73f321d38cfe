"""The wordless voice generator. A voice is built from a style (what kind of creature or
person makes it) and a seed; the seed picks the pitch, the vowel colours, the number and
rhythm of the syllables and the pitch contour, so two targets of one style still sound apart.
No speech: the syllables are vowel-like buzzes through formant filters, calls and chirps."""

import math

from . import dsp

# Vowel colours as formant pairs (Hz), enough to give a syllable a "mouth".
VOWELS = {"a": (800, 1200), "o": (500, 850), "u": (350, 700), "e": (500, 1800), "i": (300, 2300),
          "ae": (700, 1700)}

STYLES = ("squawk", "beakclack", "hoot", "chatter", "hiss", "croak", "buzz", "chime", "chirp",
          "giggle", "hm", "quack", "growl")


def _contour(kind, f0, depth):
    if kind == "rise":
        return lambda t, d: f0 * (1 + depth * t / d)
    if kind == "fall":
        return lambda t, d: f0 * (1 + depth * (1 - t / d))
    if kind == "arch":
        return lambda t, d: f0 * (1 + depth * math.sin(math.pi * t / d))
    return lambda t, d: f0


def _syllable(f0, dur, vowel, contour, depth, brightness=1.0, shape="pulse"):
    c = _contour(contour, f0, depth)
    src = dsp.osc(lambda t: c(t, dur), dur, shape)
    f1, f2 = VOWELS[vowel]
    out = dsp.mix(dsp.biquad(src, "bandpass", f1 * brightness, q=5),
                  dsp.gain(dsp.biquad(src, "bandpass", f2 * brightness, q=7), 0.7),
                  dsp.gain(dsp.biquad(src, "bandpass", 2800 * brightness, q=8), 0.3))
    return dsp.env(out, min(0.02, dur / 4), dur * 0.5)


def voice(style, seed):
    r = dsp.rng(f"{style}/{seed}")
    u = r.uniform
    parts, at = [], []
    pos = 0

    def add(sig, gap):
        nonlocal pos
        parts.append(sig)
        at.append(pos)
        pos += len(sig) + int(gap * dsp.RATE)

    if style == "squawk":  # a parrot's raw, bright call, two or three times
        f0 = u(450, 750)
        for k in range(r.randint(2, 3)):
            s = _syllable(f0 * u(0.9, 1.15), u(0.12, 0.2), r.choice(["a", "ae"]), "arch", 0.4, 1.3)
            n = dsp.gain(dsp.biquad(dsp.noise(len(s) / dsp.RATE, r), "bandpass", 2500, q=2), 0.25)
            add(dsp.mix(s, dsp.env(n, 0.005, 0.1)), u(0.05, 0.1))
    elif style == "beakclack":  # a toucan: croaky clacks falling in pitch
        f0 = u(250, 380)
        for k in range(r.randint(3, 5)):
            add(_syllable(f0 * (1 - 0.08 * k), u(0.06, 0.09), "o", "fall", 0.3, 1.1), u(0.04, 0.07))
    elif style == "hoot":
        f0 = u(330, 460)
        for k in range(2 + r.randint(0, 1)):
            s = dsp.osc(lambda t, f=f0 * (1.04 if k == 0 else 0.96): f * (1 + 0.05 * math.sin(t * 20)),
                        u(0.22, 0.32), "sine")
            s = dsp.mix(s, dsp.gain(dsp.osc(f0 * 2, len(s) / dsp.RATE, "sine"), 0.15))
            add(dsp.env(s, 0.06, 0.15), u(0.12, 0.2))
    elif style == "chatter":  # a monkey's ooh-ooh-aah-aah
        f0 = u(380, 560)
        for k in range(r.randint(4, 6)):
            v = "u" if k < 2 else "a"
            add(_syllable(f0 * (1 + 0.12 * k), u(0.07, 0.11), v, "rise", 0.5, 1.0), u(0.02, 0.05))
    elif style == "hiss":
        dur = u(0.5, 0.8)
        n = dsp.biquad(dsp.noise(dur, r), "bandpass", u(4000, 6000), q=1.2)
        n = dsp.mul(n, dsp.lfo(dur, u(5, 9), 0.3))
        tone = dsp.gain(dsp.osc(lambda t: 900 - 300 * t, dur, "sine"), 0.1)
        add(dsp.env(dsp.mix(n, tone), 0.08, 0.3), 0)
    elif style == "croak":  # a frog: low buzz chopped into a ribbit
        f0 = u(90, 150)
        for k in range(2):
            dur = u(0.14, 0.2)
            s = _syllable(f0 * (1.1 if k else 1.0), dur, "o", "rise", 0.2, 0.8, shape="saw")
            s = dsp.mul(s, dsp.lfo(dur, u(25, 40), 0.8, 1.0))
            add(s, u(0.06, 0.1))
    elif style == "buzz":  # a beetle's wing buzz
        dur = u(0.4, 0.6)
        f0 = u(160, 230)
        s = dsp.osc(lambda t: f0 * (1 + 0.1 * math.sin(t * 13)), dur, "saw")
        s = dsp.biquad(s, "bandpass", u(900, 1400), q=1.5)
        add(dsp.env(dsp.mul(s, dsp.lfo(dur, 18, 0.5)), 0.05, 0.2), 0)
    elif style == "chime":  # a flower's bell-like ping, two notes
        f0 = u(700, 1000)
        for k, ratio in enumerate((1.0, r.choice([1.25, 1.335, 1.5]))):
            dur = 0.5
            s = dsp.mix(dsp.osc(f0 * ratio, dur), dsp.gain(dsp.osc(f0 * ratio * 2.76, dur), 0.3),
                        dsp.gain(dsp.osc(f0 * ratio * 5.4, dur), 0.1))
            add(dsp.env(s, 0.003, 0.48), 0.08 if k == 0 else 0)
    elif style == "chirp":
        f0 = u(2200, 3400)
        for k in range(r.randint(2, 4)):
            d = u(0.05, 0.09)
            up = r.random() < 0.5
            s = dsp.osc(lambda t, d=d, up=up: f0 * (1 + (0.35 if up else -0.25) * t / d), d, "sine")
            add(dsp.env(s, 0.005, d * 0.6), u(0.03, 0.08))
    elif style == "quack":
        f0 = u(220, 300)
        for k in range(r.randint(1, 3)):
            add(_syllable(f0, u(0.12, 0.16), "ae", "fall", 0.25, 1.4, shape="square"), u(0.08, 0.12))
    elif style == "growl":
        dur = u(0.45, 0.7)
        f0 = u(70, 110)
        s = _syllable(f0, dur, "o", "arch", 0.15, 0.7, shape="saw")
        add(dsp.mul(s, dsp.lfo(dur, u(12, 18), 0.5)), 0)
    elif style in ("giggle", "hm"):  # people: a giggle or a questioning "hm?"
        f0 = u(170, 320)
        if style == "giggle":
            for k in range(r.randint(3, 5)):
                add(_syllable(f0 * (1.3 - 0.05 * k), u(0.06, 0.08), r.choice(["i", "e"]), "fall", 0.2),
                    u(0.03, 0.05))
        else:
            add(_syllable(f0, u(0.25, 0.35), "u", r.choice(["rise", "arch"]), 0.3, 0.7), 0)
    else:
        raise ValueError(f"unknown voice style '{style}' (known: {', '.join(STYLES)})")
    return dsp.mix(*parts, at=at) + dsp.silence(0.03)
