#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each PNG of the icon theme is the program's bitmap enlarged by a whole
# factor: compared pixel by pixel with ImageMagick's own enlargement.
set -euo pipefail
bmp=$1 icons=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
for factor in 1 2 4; do
  size=$((32 * factor))x$((32 * factor))
  png=$icons/$size/apps/quobrix.png
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG $size" ] || { echo "FAIL: $png is not a $size PNG"; exit 1; }
  convert "$bmp" -scale "$((100 * factor))%" "$work/ref.png"
  differ=$(compare -metric AE "$work/ref.png" "$png" null: 2>&1) || true
  [ "$differ" = 0 ] || { echo "FAIL: $png: $differ pixels differ from the bitmap"; exit 1; }
done
echo "icon PNGs: 32, 64 and 128 pixels, the bitmap's pixels"
