"""Sounds of the menus: the button toot and the tick of the theme scroller."""
from synth import dsp


def toot(r):
    f = lambda t: 520 + 60 * min(t / 0.03, 1.0)
    tone = dsp.mix(dsp.osc(f, 0.16, "triangle"), dsp.gain(dsp.osc(lambda t: 2 * f(t), 0.16), 0.25))
    return dsp.biquad(dsp.env(tone, 0.008, 0.09), "lowpass", 3200)


def ticktick(r):
    a = dsp.env(dsp.osc(2100, 0.03), 0.001, 0.025)
    b = dsp.env(dsp.osc(2700, 0.03), 0.001, 0.025)
    return dsp.concat(a, dsp.silence(0.035), b)


EFFECTS = {"Toot": toot, "TickTi": ticktick}
