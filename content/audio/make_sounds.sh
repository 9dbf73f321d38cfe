#!/usr/bin/env bash
# Generates the game's own sound clips into sounds/ beside this script.
# Needs sox (with Ogg Vorbis support) and espeak-ng. Every step is deterministic:
# sox runs with -R (fixed random seed) and espeak-ng has no randomness, so running the
# script again gives the same files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null || { echo "make_sounds.sh: $tool is not installed" >&2; exit 1; }
done

rate=44100
# 16-bit mono WAV at 44.1 kHz: small, and the engine resamples to the device rate on load.
wav=(-R -b 16 -c 1 -r "$rate")

# Tap: a short wooden tock, a damped low sine with a pinch of noise for the attack.
sox -R -n "$tmp/tap_body.wav" synth 0.09 sine 620 fade q 0.001 0.09 0.085 gain -4
sox -R -n "$tmp/tap_click.wav" synth 0.012 whitenoise fade q 0.0005 0.012 0.011 gain -14
sox -R -m "$tmp/tap_body.wav" "$tmp/tap_click.wav" "${wav[@]:1}" "$out/Tap.wav" \
    lowpass 3000 norm -3

# Error: two falling buzzy tones.
sox -R -n "$tmp/err1.wav" synth 0.14 square 330 fade q 0.005 0.14 0.03 gain -12
sox -R -n "$tmp/err2.wav" synth 0.22 square 247 fade q 0.005 0.22 0.08 gain -12
sox -R "$tmp/err1.wav" "$tmp/err2.wav" "${wav[@]:1}" "$out/Error.wav" lowpass 2500 norm -3

# Voices: espeak-ng, each with its own pitch and speed so they do not sound alike.
speak() {  # name text pitch speed
    espeak-ng -v en -p "$3" -s "$4" -w "$tmp/$1_raw.wav" "$2"
    sox -R "$tmp/$1_raw.wav" "${wav[@]:1}" "$out/$1.wav" silence 1 0.01 0.5% reverse \
        silence 1 0.01 0.5% reverse norm -3
}
speak Hallo "hallo" 55 150
speak Hallo2 "hallo!" 85 175
speak Wow "wow!" 70 130
speak Yay "yay!" 95 160

# Pop: a smoke puff, a short band-passed noise burst that swells and dies away.
sox -R -n "${wav[@]:1}" "$out/Pop.wav" synth 0.25 pinknoise \
    bandpass 900 1.2q fade q 0.01 0.25 0.2 norm -4

# Click: a crisp interface click, a very short high sine blip.
sox -R -n "${wav[@]:1}" "$out/Click.wav" synth 0.035 sine 1800 fade q 0.001 0.035 0.03 norm -5

# AmbientJungle: 6 s loop of soft brown-noise wind with chirping "birds" (sine sweeps
# gated by a slow tremolo). Both ends are crossfaded by folding the tail onto the head
# so the loop has no seam.
len=6
fold=0.5
sox -R -n -r "$rate" -c 1 "$tmp/bed.wav" synth $((len + 1)) brownnoise lowpass 700 gain -14
bird() {  # file start frequency-sweep delay
    sox -R -n -r "$rate" -c 1 "$tmp/$1" synth 0.5 sine "$2" tremolo 14 90 fade q 0.03 0.5 0.2 \
        gain -20 pad "$3" 0
}
bird b1.wav 2600-3400 0.4
bird b2.wav 3100-2500 1.7
bird b3.wav 2800-3600 2.9
bird b4.wav 3300-2700 4.2
bird b5.wav 2500-3200 5.1
sox -R -m "$tmp/bed.wav" "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/b4.wav" "$tmp/b5.wav" \
    "$tmp/mix.wav" trim 0 $((len + 1))
# Loop seam: body = first len seconds with its head faded in; tail = the fold after it,
# faded out, mixed onto the head.
sox -R "$tmp/mix.wav" "$tmp/body.wav" trim 0 "$len" fade t "$fold" 0 0
sox -R "$tmp/mix.wav" "$tmp/tail.wav" trim "$len" "$fold" fade t 0 "$fold" "$fold" \
    pad 0 $((len - 1))
sox -R -m "$tmp/body.wav" "$tmp/tail.wav" "$tmp/loop.wav" trim 0 "$len" norm -6
sox -R "$tmp/loop.wav" -C 2 "$out/AmbientJungle.ogg"

"$here/make_reaction_sounds.sh"

echo "make_sounds.sh: wrote $(ls "$out" | wc -l) files to $out"
