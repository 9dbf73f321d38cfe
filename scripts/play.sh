#!/usr/bin/env bash
# Builds the game (release) and runs it; extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target vorrelund
exec ./build/release/app/vorrelund --content-dir "$root/content" "$@"
