"""Sounds of the tap reactions in the levels and the forest demo: a crank's ratchet tick, a
lamp's switch, three bird chirps that join the "Bird" group, wing flaps, a lid that bumps
shut and a flourish for a dancer."""

import math

from synth import dsp

R = dsp.RATE


def ratchet(r):
    # One dry tick of a crank's pawl (played at every step).
    tick = dsp.biquad(dsp.noise(0.02, r), "highpass", 2000)
    return dsp.env(tick, 0.0005, 0.018)


def switch(r):
    # A lamp's toggle: two clicks close together, the second lower.
    a = dsp.env(dsp.osc(3000, 0.015), 0.0005, 0.012)
    b = dsp.env(dsp.osc(2200, 0.015), 0.0005, 0.012)
    return dsp.concat(a, dsp.silence(0.03), b)


def chirps(low, high, length):
    # Three quick sweeps of a small bird, cut to `length` seconds.
    def make(r):
        one = dsp.concat(dsp.env(dsp.osc(lambda t: low + (high - low) * t / 0.12, 0.12), 0.01, 0.05),
                         dsp.silence(0.05))
        return dsp.concat(one, one, one)[:int(length * R)]
    return make


def flap(r):
    # Wings of a bird flying off: pink-ish noise beating twelve times a second.
    dur = 0.5
    n = dsp.biquad(dsp.biquad(dsp.noise(dur, r), "lowpass", 900), "lowpass", 900)
    beats = [0.05 + 0.95 * max(0.0, math.sin(math.pi * 12 * i / R)) for i in range(len(n))]
    return dsp.env(dsp.mul(n, beats), 0.02, 0.2)


def thud(r):
    # A wooden lid bumping onto its box: a low knock and a short rattle of the hinge.
    body = dsp.env(dsp.osc(lambda t: 120 - 160 * t, 0.16), 0.001, 0.15)
    knock = dsp.gain(dsp.env(dsp.biquad(dsp.noise(0.05, r), "bandpass", 700, q=1.5), 0.001, 0.045),
                     0.6)
    return dsp.mix(body, knock)


def flourish(r):
    # A dancer starting off: a rising run of four plucked notes.
    notes = [523.25, 659.25, 783.99, 1046.5]
    parts = [dsp.env(dsp.mix(dsp.osc(f, 0.22, "triangle"), dsp.gain(dsp.osc(2 * f, 0.22), 0.2)),
                     0.003, 0.2) for f in notes]
    return dsp.mix(*parts, at=[int(k * 0.07 * R) for k in range(len(parts))])


EFFECTS = {"Ratchet": ratchet, "Switch": switch, "Bird1": chirps(2800, 3600, 0.34),
           "Bird2": chirps(3500, 2600, 0.51), "Bird3": chirps(3000, 4000, 0.17), "Flap": flap,
           "Thud": thud, "Flourish": flourish}
