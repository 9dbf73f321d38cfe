#!/usr/bin/env bash
# Generates the sounds of the tap reactions that make_sounds.py does not make (ratchet
# ticks, switch clicks, three bird chirps joining the "Bird" group, wing flaps) into sounds/
# beside this script. Needs sox. Deterministic: sox runs with -R (fixed random seed).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_reaction_sounds.sh: sox is not installed" >&2; exit 1; }

rate=44100
wav=(-b 16 -c 1 -r "$rate")

# Ratchet: one dry tick of a crank's pawl (played at every step).
sox -R -n "${wav[@]}" "$out/Ratchet.wav" synth 0.02 whitenoise gain -8 highpass 2000 \
    fade q 0.0005 0.02 0.018 norm -2.5

# Switch: a lamp's toggle, two clicks close together.
sox -R -n "$tmp/s1.wav" synth 0.015 sine 3000 fade q 0.0005 0.015 0.012 pad 0 0.03
sox -R -n "$tmp/s2.wav" synth 0.015 sine 2200 fade q 0.0005 0.015 0.012
sox -R "$tmp/s1.wav" "$tmp/s2.wav" "${wav[@]}" "$out/Switch.wav" norm -8

# Birds: three different chirps for random plays.
bird() {  # name sweep length
    sox -R -n "$tmp/$1.wav" synth 0.12 sine "$2" fade q 0.01 0.12 0.05 pad 0 0.05
    sox -R "$tmp/$1.wav" "$tmp/$1.wav" "$tmp/$1.wav" "${wav[@]}" "$out/$1.wav" \
        trim 0 "$3" norm -14
}
bird Bird1 2800-3600 0.34
bird Bird2 3500-2600 0.51
bird Bird3 3000-4000 0.17

# Wing flaps of a bird flying off.
sox -R -n "${wav[@]}" "$out/Flap.wav" synth 0.5 pinknoise lowpass 900 tremolo 12 95 \
    fade q 0.02 0.5 0.2 norm -1

echo "make_reaction_sounds.sh: done"
