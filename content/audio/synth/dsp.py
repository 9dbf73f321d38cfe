"""Signal building blocks. A signal is a list of floats in -1..1 at RATE samples a second.
Randomness comes from a seeded generator passed in, so every output is reproducible."""

import math
import random
import struct
import wave

RATE = 22050


def silence(sec, rate=RATE):
    return [0.0] * int(sec * rate)


def osc(freq, sec, shape="sine", rate=RATE, phase=0.0):
    """freq may be a number or a function of time (a glide)."""
    n = int(sec * rate)
    out = [0.0] * n
    ph = phase
    f = freq if callable(freq) else (lambda t, v=freq: v)
    two_pi = 2 * math.pi
    for i in range(n):
        ph += f(i / rate) / rate
        p = ph - math.floor(ph)
        if shape == "sine":
            out[i] = math.sin(two_pi * p)
        elif shape == "saw":
            out[i] = 2 * p - 1
        elif shape == "square":
            out[i] = 1.0 if p < 0.5 else -1.0
        elif shape == "triangle":
            out[i] = 4 * abs(p - 0.5) - 1
        elif shape == "pulse":  # a glottal-like pulse: bright, buzzy, voice raw material
            out[i] = (1 - p) ** 3 * 2 - 0.5
    return out


def noise(sec, rng, rate=RATE):
    return [rng.uniform(-1, 1) for _ in range(int(sec * rate))]


def brown(sec, rng, rate=RATE):
    out, v = [], 0.0
    for _ in range(int(sec * rate)):
        v = (v + rng.uniform(-1, 1) * 0.02) * 0.998
        out.append(v * 8)
    return out


def biquad(x, kind, freq, q=0.707, rate=RATE, gain_db=0.0):
    """RBJ cookbook filters: lowpass, highpass, bandpass (constant peak), peak, highshelf."""
    w = 2 * math.pi * min(freq, rate * 0.45) / rate
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2 * q)
    A = 10 ** (gain_db / 40)
    if kind == "lowpass":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "highpass":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "bandpass":
        b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "peak":
        b0, b1, b2 = 1 + alpha * A, -2 * cw, 1 - alpha * A
        a0, a1, a2 = 1 + alpha / A, -2 * cw, 1 - alpha / A
    elif kind == "highshelf":
        sq = 2 * math.sqrt(A) * alpha
        b0 = A * ((A + 1) + (A - 1) * cw + sq)
        b1 = -2 * A * ((A - 1) + (A + 1) * cw)
        b2 = A * ((A + 1) + (A - 1) * cw - sq)
        a0 = (A + 1) - (A - 1) * cw + sq
        a1 = 2 * ((A - 1) - (A + 1) * cw)
        a2 = (A + 1) - (A - 1) * cw - sq
    else:
        raise ValueError(kind)
    return filt(x, b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0)


def filt(x, b0, b1, b2, a1, a2):
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def env(x, attack, release, rate=RATE, hold=None):
    """Linear attack, then exponential-ish release over the rest (or after hold)."""
    n = len(x)
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    start_r = n - r if hold is None else min(n - 1, a + int(hold * rate))
    out = list(x)
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        if i >= start_r:
            k = (i - start_r) / max(1, n - start_r)
            g *= (1 - k) ** 2
        out[i] *= g
    return out


def gain(x, g):
    return [v * g for v in x]


def mix(*signals, at=None):
    """Sum signals; `at` gives each one's start in samples."""
    at = at or [0] * len(signals)
    n = max(a + len(s) for s, a in zip(signals, at))
    out = [0.0] * n
    for s, a in zip(signals, at):
        for i, v in enumerate(s):
            out[a + i] += v
    return out


def concat(*signals):
    out = []
    for s in signals:
        out.extend(s)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def lfo(sec, freq, depth, base=1.0, rate=RATE, phase=0.0):
    return [base + depth * math.sin(2 * math.pi * (freq * i / rate + phase)) for i in range(int(sec * rate))]


def loop_seam(x, fold, rate=RATE):
    """Makes a seamless loop: the tail past the loop length is faded onto the head."""
    f = int(fold * rate)
    body, tail = x[:-f], x[-f:]
    out = list(body)
    for i in range(f):
        k = i / f
        out[i] = out[i] * k + tail[i] * (1 - k)
    return out


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalise_peak(x, db):
    p = peak(x)
    return x if p == 0 else gain(x, 10 ** (db / 20) / p)


def write_wav(path, x, rate=RATE):
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += struct.pack("<h", s)
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    import os
    if os.path.exists(path) and open(path, "rb").read() == open(tmp, "rb").read():
        os.remove(tmp)
        return False
    os.replace(tmp, path)
    return True


def read_wav(path):
    with wave.open(path, "rb") as w:
        n, ch, width, rate = w.getnframes(), w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(n)
    if width != 2:
        raise ValueError(f"{path}: only 16-bit WAV is read here")
    vals = struct.unpack(f"<{n * ch}h", data)
    if ch > 1:
        vals = [sum(vals[i:i + ch]) / ch for i in range(0, len(vals), ch)]
    return [v / 32768 for v in vals], rate


def rng(seed):
    if isinstance(seed, str):
        h = 2166136261
        for ch in seed.encode("utf-8"):
            h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
        seed = h
    return random.Random(seed)
