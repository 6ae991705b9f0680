#!/usr/bin/env bash
# Renders the icon's PNGs from packaging/icons/wimdesk.svg, once after the drawing changed; the
# PNGs are kept in the repository so that the build needs no SVG renderer. Needs rsvg-convert
# (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" wimdesk.svg --output "wimdesk-$size.png"
done
