#!/usr/bin/env bash
# Renders the application icon's PNG sizes from dorvik-light.svg into
# NxN/dorvik-light.png beside this script. The PNGs are kept in the
# repository, so building needs no SVG renderer; run this after changing the
# SVG (it needs rsvg-convert: apt-get install librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$here/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$here/dorvik-light.svg" -o "$here/${size}x${size}/dorvik-light.png"
done
