#!/usr/bin/env bash
# Draws the about picture data/About.cod (a GIF, whatever its extension) with
# ImageMagick and the DejaVu fonts: a blue gradient, two speech bubbles, the
# program's name and two lines of text.
# Usage: make-about-picture.sh [OUTPUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-data/About.cod}
fonts=/usr/share/fonts/truetype/dejavu
convert -size 400x260 -define gradient:angle=135 gradient:'#16324f-#3f7ea6' \
  \( -size 400x260 xc:none -fill 'rgba(255,255,255,0.16)' \
     -draw "roundrectangle 268,26 372,86 18,18" -draw "polygon 292,84 312,84 284,104" \
     -fill 'rgba(255,255,255,0.10)' \
     -draw "roundrectangle 300,100 384,150 16,16" -draw "polygon 360,148 374,148 380,166" \
     -fill 'rgba(255,255,255,0.55)' \
     -draw "circle 300,56 304,56" -draw "circle 320,56 324,56" -draw "circle 340,56 344,56" \) \
  -composite \
  -fill '#f4d35e' -draw "rectangle 32,132 112,135" \
  -font "$fonts/DejaVuSerif-Bold.ttf" -pointsize 54 \
  -fill 'rgba(0,0,0,0.35)' -annotate +34+109 'Murmel' \
  -fill '#ffffff' -annotate +31+106 'Murmel' \
  -font "$fonts/DejaVuSans.ttf" -pointsize 19 -fill '#e8f1f8' -annotate +32+166 'client IRC per il desktop' \
  -font "$fonts/DejaVuSans-Oblique.ttf" -pointsize 14 -fill '#f4d35e' \
  -annotate +32+206 'Più voci, un solo posto: è qui che si chiacchiera.' \
  -font "$fonts/DejaVuSans.ttf" -pointsize 11 -fill 'rgba(232,241,248,0.7)' \
  -gravity SouthEast -annotate +14+10 'fai clic per chiudere' \
  -colors 256 "gif:$out"
