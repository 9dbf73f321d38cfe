#!/usr/bin/env bash
# Builds the Debian package build/package/vorrelund_VERSION_ARCH.deb (release build, no tests;
# the benchmarks are compiled too, so that CI keeps them building, and are not packaged).
# Install it with: apt install ./build/package/vorrelund_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/vorrelund_*.deb
(cd build/package && cpack -G DEB)
ls build/package/vorrelund_*.deb
