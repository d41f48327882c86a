#!/usr/bin/env bash
# Draws the application icon with ImageMagick: "青" in white on a deep teal rounded
# square. Writes app/icons/qingshu.png (256 px, the source), app/icons/qingshu.ico
# (256, 64, 48, 32, 24 and 16 px) and app/icons/qingshu-48.png and qingshu-128.png (the
# Linux icon theme's sizes). All are committed; run this only to redraw them.
set -euo pipefail
cd "$(dirname "$0")/.."
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:bold')
out=app/icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Drawn at 1024 px and scaled down, for clean edges.
convert -size 1024x1024 xc:none \
  -fill '#0b5d5a' -draw 'roundrectangle 40,40 983,983 200,200' \
  "$tmp/base.png"
convert "$tmp/base.png" -font "$font" -fill white -pointsize 700 -gravity center \
  -annotate +0+10 '青' "$tmp/big.png"
convert "$tmp/big.png" -filter Lanczos -resize 256x256 -depth 8 -strip "$out/qingshu.png"
sizes=()
for size in 16 24 32 48 64; do
  convert "$tmp/big.png" -filter Lanczos -resize "${size}x${size}" -depth 8 -strip "$tmp/$size.png"
  sizes+=("$tmp/$size.png")
done
convert "$out/qingshu.png" "${sizes[@]}" "$out/qingshu.ico"
for size in 48 128; do
  convert "$tmp/big.png" -filter Lanczos -resize "${size}x${size}" -depth 8 -strip "$out/qingshu-$size.png"
done
identify "$out/qingshu.ico"
