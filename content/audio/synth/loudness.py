"""Loudness after ITU-R BS.1770: K-weighting (a high shelf and a high pass), mean square over
400 ms blocks with 75 % overlap (momentary) or 3 s windows (short-term), absolute gate at
-70 LUFS. Clips shorter than a window are measured over their whole length, so a 0.2 s pop
gets the loudness a listener hears from it, not one diluted by silence."""

import math

from .dsp import biquad


def k_weight(x, rate):
    # The pre-filter (a +4 dB shelf above about 1.5 kHz) and the RLB high pass at 38 Hz.
    y = biquad(x, "highshelf", 1681.97, q=0.7072, rate=rate, gain_db=3.99984)
    return biquad(y, "highpass", 38.135, q=0.5003, rate=rate)


def _lufs(ms):
    return -0.691 + 10 * math.log10(ms) if ms > 0 else -120.0


def short_term_max(x, rate, window=3.0):
    """The loudest short-term value (3 s windows, 0.1 s steps)."""
    y = k_weight(x, rate)
    sq = [v * v for v in y]
    n = len(sq)
    w = int(window * rate)
    if n <= w:
        return _lufs(sum(sq) / max(1, _active_len(sq, rate)))
    step = int(0.1 * rate)
    acc = sum(sq[:w])
    best = acc
    i = 0
    while i + w + step <= n:
        acc += sum(sq[i + w:i + w + step]) - sum(sq[i:i + step])
        i += step
        best = max(best, acc)
    return _lufs(best / w)


def _active_len(sq, rate):
    """Samples from the first to the last that is above -60 dBFS (a clip's audible span)."""
    th = 1e-6
    first = next((i for i, v in enumerate(sq) if v > th), 0)
    last = next((i for i in range(len(sq) - 1, -1, -1) if sq[i] > th), len(sq) - 1)
    return max(1, last - first + 1, int(0.1 * rate))


def integrated(x, rate):
    y = k_weight(x, rate)
    sq = [v * v for v in y]
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(sq) < block:
        return _lufs(sum(sq) / max(1, _active_len(sq, rate)))
    blocks = []
    acc = sum(sq[:block])
    i = 0
    while True:
        blocks.append(acc / block)
        if i + block + hop > len(sq):
            break
        acc += sum(sq[i + block:i + block + hop]) - sum(sq[i:i + hop])
        i += hop
    gated = [b for b in blocks if _lufs(b) > -70]
    if not gated:
        return -120.0
    rel = _lufs(sum(gated) / len(gated)) - 10
    gated = [b for b in gated if _lufs(b) > rel]
    return _lufs(sum(gated) / len(gated))


def peak_dbfs(x):
    p = max((abs(v) for v in x), default=0.0)
    return 20 * math.log10(p) if p > 0 else -120.0
