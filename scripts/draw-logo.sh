#!/usr/bin/env bash
# Development tool: draws the program's logo (127 x 140, opaque) with
# ImageMagick and writes it as the XPM header the About box builds in.
#   scripts/draw-logo.sh [OUT.png]   (the PNG is optional, for looking at it)
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/convert -size 127x140 xc:white \
  \( -size 111x124 gradient:'#2F7FC4'-'#0B3F78' -alpha set \
     \( -size 111x124 xc:black -fill white -draw "roundrectangle 0,0 110,123 14,14" \) \
     -compose CopyOpacity -composite \) -geometry +8+8 -compose Over -composite \
  -fill none -stroke '#FFFFFF' -strokewidth 2 -draw "line 22,24 104,24" \
  -stroke '#6FA3D6' -strokewidth 1 -draw "line 22,36 104,36" -draw "line 22,48 104,48" \
  -draw "line 22,60 104,60" -draw "line 22,72 104,72" \
  -stroke '#7BE08A' -strokewidth 4 \
  -draw "stroke-linejoin round stroke-linecap round polyline 26,70 44,58 60,63 80,44 96,34" \
  -stroke none -fill '#7BE08A' -draw "polygon 104,28 92,28 100,40" \
  -fill '#F2C230' -stroke '#9C7208' -strokewidth 2 -draw "circle 63,104 63,83" \
  -fill '#FFE27A' -stroke '#D9A520' -strokewidth 1 -draw "circle 63,104 63,89" \
  -stroke none -fill '#9C7208' -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
  -annotate +0+34 'V' "$tmp/logo.png"
/usr/bin/convert "$tmp/logo.png" -alpha off -depth 8 "$tmp/logo.xpm"
{
  echo "// The program's logo for the About box: 127 x 140 pixels, every pixel opaque."
  echo "// Drawn for this program: a ledger page with a rising line and a coin."
  echo "// Made by scripts/draw-logo.sh."
  echo "#pragma once"
  echo
  sed -e '1d' -e 's/static const char \*logo\[\] = {/static const char* const about_logo_xpm[] = {/' \
    "$tmp/logo.xpm"
} > source/app/res/about_logo.xpm.h
[ $# -ge 1 ] && cp "$tmp/logo.png" "$1"
exit 0
