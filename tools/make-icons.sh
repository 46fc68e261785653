#!/usr/bin/env bash
# Renders the PNG sizes of the application icons from their SVG sources
# (rsvg-convert, Debian package librsvg2-bin). The PNGs are committed; run this
# after changing an SVG.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/resources/icons"
for name in hearthbook numdeck; do
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "${size}x${size}/$name.png"
  done
done
