#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built: unpacks it into a clean folder,
# validates its desktop entry and metainfo, checks that every library the binary links comes
# from a package it depends on, and starts the unpacked game headless on its own content.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shopt -s nullglob
debs=("$root"/build/package/vorrelund_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "check-package: expected one build/package/vorrelund_*.deb, found ${#debs[@]}" >&2
    exit 1
fi
deb="${debs[0]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

echo "check-package: $deb"
dpkg-deb --info "$deb"
dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin/vorrelund"
[ -x "$bin" ] || fail "no usr/bin/vorrelund in the package"
[ -f "$work/root/usr/share/vorrelund/scenes.json" ] || fail "no content in usr/share/vorrelund"

desktop-file-validate "$work"/root/usr/share/applications/*.desktop
appstreamcli validate "$work"/root/usr/share/metainfo/*.metainfo.xml
for size in 16 22 24 32 48 64 128 256 512; do
    icon=("$work"/root/usr/share/icons/hicolor/${size}x${size}/apps/*.png)
    [ ${#icon[@]} -eq 1 ] || fail "no ${size}x${size} icon"
    file "${icon[0]}" | grep -q "PNG image data, $size x $size" || fail "${icon[0]} is not $size x $size"
done

# Every linked library must come with a package the game depends on, or apt would not pull it.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "check-package: Depends: $depends"
names="$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')"
cache="$(ldconfig -p)"
for lib in $(objdump -p "$bin" | awk '/NEEDED/ {print $2}'); do
    path="$(awk -v l="$lib" '$1 == l {print $NF}' <<<"$cache" | head -1)"
    [ -n "$path" ] || fail "$lib is not on this system"
    owners="$( (dpkg -S "$(readlink -f "$path")" || dpkg -S "$path") 2>/dev/null || true)"
    pkg="$(head -1 <<<"$owners" | cut -d: -f1)"
    [ -n "$pkg" ] || fail "no package owns $path ($lib)"
    echo "$names" | grep -qx "$pkg" || fail "$lib comes from $pkg, which is not in Depends"
done

"$bin" --version
mkdir -p "$work/home"
log="$work/run.log"
set +e
HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    SDL_AUDIODRIVER=dummy "$bin" --headless --seconds 3 2>"$log"
rc=$?
set -e
cat "$log"
[ $rc -eq 0 ] || fail "the unpacked game exited with $rc"
grep -q "content from $work/root/usr/share/vorrelund" "$log" || fail "it did not use its own content"
if grep -q "^ERROR" "$log"; then fail "the unpacked game logged errors"; fi
[ -f "$work/home/config/vorrelund/prefs.json" ] || fail "no preferences saved in XDG_CONFIG_HOME"
echo "check-package: the package unpacks, validates and starts"
