#!/usr/bin/env bash
# Renews window/zeilwerk.ico, the Windows program icon, from the SVG icon (16 to 256 pixels).
# Needs librsvg2-bin and icoutils.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 256; do
    rsvg-convert -w "$size" -h "$size" desktop/de.zeilwerk.Zeilwerk.svg -o "$work/$size.png"
done
icotool -c -o window/zeilwerk.ico "$work"/{16,24,32,48,64}.png -r "$work/256.png"
echo window/zeilwerk.ico
