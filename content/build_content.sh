#!/usr/bin/env bash
# The whole content build: art library, level scenes (and their art and texts), sounds,
# loudness check, thumbnails and the content checker. Every output is committed, so a fresh
# clone needs none of this to play; run it after changing a generator or a description.
# Usage: content/build_content.sh [VORRELUND_BINARY]   (default: the release or asan build)
# Without a binary the thumbnails and the engine half of the checker are skipped.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
bin="${1:-}"
if [[ -z "$bin" ]]; then
    for b in "$root/build/release/app/vorrelund" "$root/build/asan/app/vorrelund"; do
        [[ -x "$b" ]] && { bin="$b"; break; }
    done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
python3 "$here/art/make_svg_art.py"
python3 "$here/audio/make_sounds.py"   # before the levels: they list the clips they use
python3 "$here/audio/check_loudness.py" >/dev/null
python3 "$here/levels/build_level.py"
if [[ -n "$bin" ]]; then
    python3 "$here/make_thumbnails.py" --vorrelund "$bin"
    python3 "$here/scenes/make_menus.py"   # after the thumbnails: its level buttons show them
    python3 "$here/check_content.py" --vorrelund "$bin"
else
    echo "build_content: no game binary: thumbnails not redrawn" >&2
    python3 "$here/check_content.py"
fi
