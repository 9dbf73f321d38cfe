"""Interface sounds of the in-game interface and the menus: the button toots (a group of
three), the found feedback's rising "PrePling" and bright "Pling", the panels' slides in and
out, and a button tap. Each is short, bright and soft-edged, so it reads over the level's
own sounds without startling."""

from synth import dsp

R = dsp.RATE


def bell(freq, sec, decay, partials=((1.0, 1.0), (2.0, 0.35), (3.01, 0.15))):
    # A struck tone: a few harmonics, the higher ones dying sooner.
    parts = [dsp.gain(dsp.env(dsp.osc(freq * k, sec), 0.002, decay / (1 + k * 0.6)), a)
             for k, a in partials]
    return dsp.mix(*parts)


def toot(pitch):
    def make(rng):
        # A round, wooden "toot": a sine with a soft square edge, a small upward bend.
        body = dsp.osc(lambda t: pitch * (1 + 0.06 * min(t / 0.03, 1.0)), 0.16, "triangle")
        tone = dsp.mix(dsp.gain(body, 0.8), dsp.gain(dsp.osc(pitch * 2, 0.16), 0.15))
        breath = dsp.gain(dsp.biquad(dsp.noise(0.04, rng), "bandpass", pitch * 3, q=2), 0.08)
        return dsp.biquad(dsp.env(dsp.mix(tone, breath), 0.008, 0.13), "lowpass", 2800)
    return make


def pre_pling(rng):
    # The circle opens: a quick rising sweep of soft chimes.
    notes = [523.25, 659.25, 783.99]
    chimes = [dsp.gain(bell(f, 0.35, 0.3), 0.6) for f in notes]
    sweep = dsp.gain(dsp.env(dsp.osc(lambda t: 400 + 2400 * t, 0.3), 0.05, 0.25), 0.15)
    return dsp.mix(sweep, *chimes, at=[0, 0, int(0.07 * R), int(0.14 * R)])


def pling(rng):
    # The check mark: one bright bell with a sparkle on top.
    main = bell(1046.5, 0.9, 0.8)
    sparkle = dsp.gain(bell(2093.0, 0.4, 0.25), 0.35)
    return dsp.mix(main, sparkle, at=[0, int(0.03 * R)])


def slide(up):
    def make(rng):
        # Air moving past: band-passed noise whose centre glides up (in) or down (out).
        sec = 0.32
        n = dsp.noise(sec, rng)
        lo, hi = (500, 1800) if up else (1800, 500)
        steps, out = 8, []
        seg = len(n) // steps
        for i in range(steps):
            centre = lo + (hi - lo) * (i + 0.5) / steps
            out += dsp.biquad(n[i * seg:(i + 1) * seg], "bandpass", centre, q=1.4)
        return dsp.env(dsp.gain(out, 0.9), 0.06 if up else 0.02, 0.22 if up else 0.26)
    return make


def button_tap(rng):
    # A light, clean tick with a little body under it.
    tick = dsp.env(dsp.osc(lambda t: 1400 - 3000 * t, 0.05), 0.001, 0.045)
    body = dsp.gain(dsp.env(dsp.osc(420, 0.07), 0.002, 0.06), 0.5)
    return dsp.biquad(dsp.mix(tick, body), "lowpass", 4000)


EFFECTS = {
    "Toot1": toot(392.0),
    "Toot2": toot(440.0),
    "Toot3": toot(493.88),
    "PrePling": pre_pling,
    "Pling": pling,
    "PanelIn": slide(True),
    "PanelOut": slide(False),
    "ButtonTap": button_tap,
}
