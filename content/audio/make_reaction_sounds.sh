#!/usr/bin/env bash
# Generates the sounds of the tap reactions (latches, creaks, splashes, ratchets, switches,
# birds) and one ambient bed per theme into sounds/ beside this script. Needs sox with Ogg
# Vorbis support. Deterministic: sox runs with -R (fixed random seed). make_sounds.sh runs
# it too; it can also run on its own.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_reaction_sounds.sh: sox is not installed" >&2; exit 1; }

rate=44100
wav=(-b 16 -c 1 -r "$rate")

# Latch: a metal snap, a short bright click over a dull knock.
sox -R -n "$tmp/l1.wav" synth 0.03 square 2400 fade q 0.001 0.03 0.025 gain -12
sox -R -n "$tmp/l2.wav" synth 0.08 sine 180 fade q 0.002 0.08 0.07 gain -6
sox -R -m "$tmp/l1.wav" "$tmp/l2.wav" "${wav[@]}" "$out/Latch.wav" norm -3

# Creak: a slow wobbling saw, band-passed like old wood.
sox -R -n "${wav[@]}" "$out/Creak.wav" synth 0.7 sawtooth 95-140 tremolo 23 60 \
    bandpass 700 2q fade q 0.05 0.7 0.25 norm -4

# Splash: a burst of noise falling in brightness.
sox -R -n "${wav[@]}" "$out/Splash.wav" synth 0.6 whitenoise gain -8 lowpass 2500 \
    fade q 0.005 0.6 0.5 norm -4

# Ratchet: one dry tick of a crank's pawl (played at every step).
sox -R -n "${wav[@]}" "$out/Ratchet.wav" synth 0.02 whitenoise gain -8 highpass 2000 \
    fade q 0.0005 0.02 0.018 norm -5

# Switch: a lamp's toggle, two clicks close together.
sox -R -n "$tmp/s1.wav" synth 0.015 sine 3000 fade q 0.0005 0.015 0.012 pad 0 0.03
sox -R -n "$tmp/s2.wav" synth 0.015 sine 2200 fade q 0.0005 0.015 0.012
sox -R "$tmp/s1.wav" "$tmp/s2.wav" "${wav[@]}" "$out/Switch.wav" norm -5

# Birds: three different chirps, a group for random plays.
bird() {  # name sweep repeats
    sox -R -n "$tmp/$1.wav" synth 0.12 sine "$2" fade q 0.01 0.12 0.05 pad 0 0.05
    sox -R "$tmp/$1.wav" "$tmp/$1.wav" "$tmp/$1.wav" "${wav[@]}" "$out/$1.wav" \
        trim 0 "$3" norm -6
}
bird Bird1 2800-3600 0.34
bird Bird2 3500-2600 0.51
bird Bird3 3000-4000 0.17

# Wing flaps of a bird flying off.
sox -R -n "${wav[@]}" "$out/Flap.wav" synth 0.5 pinknoise lowpass 900 tremolo 12 95 \
    fade q 0.02 0.5 0.2 norm -5

# Ambient beds, 4 s loops each (head and tail crossfaded so the loop has no seam).
bed() {  # name then sox effects of the bed source given as "synth ..." arguments
    local name="$1"
    shift
    sox -R -n -r "$rate" -c 1 "$tmp/$name-raw.wav" "$@"
    sox -R "$tmp/$name-raw.wav" "$tmp/$name-body.wav" trim 0 4 fade t 0.5 0 0
    sox -R "$tmp/$name-raw.wav" "$tmp/$name-tail.wav" trim 4 0.5 fade t 0 0.5 0.5 pad 0 3.5
    sox -R -m "$tmp/$name-body.wav" "$tmp/$name-tail.wav" "$tmp/$name.wav" trim 0 4 norm -8
    sox -R "$tmp/$name.wav" -C 0 "$out/$name.ogg"
}
bed AmbientFarm synth 4.5 brownnoise lowpass 500 synth 4.5 sine amod 0.5 30
bed AmbientStreet synth 4.5 pinknoise lowpass 1200 tremolo 0.3 40
bed AmbientSnowWind synth 4.5 pinknoise bandpass 600 0.5q tremolo 0.2 70
bed AmbientCrowd synth 4.5 pinknoise bandpass 1000 1q synth 4.5 sine amod 220 20 tremolo 2 30
bed AmbientSurf synth 4.5 brownnoise lowpass 900 tremolo 0.25 90
bed AmbientMachines synth 4.5 square 55 lowpass 400 tremolo 6 50

echo "make_reaction_sounds.sh: done"
