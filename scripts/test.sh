#!/usr/bin/env bash
# Builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
# A clean build parses the common headers once per target (VL_PCH); ccache still serves
# rebuilds with precompiled headers when told which differences it may ignore.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake --preset asan -DVL_PCH=ON
cmake --build --preset asan
ctest --preset asan
