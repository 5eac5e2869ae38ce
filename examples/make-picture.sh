#!/usr/bin/env bash
# Draws a splash picture for the examples with ImageMagick, so the project
# keeps the recipe and no binary picture.
#   make-picture.sh OUT WIDTH HEIGHT TITLE SUBTITLE [FROM_COLOUR TO_COLOUR]
set -euo pipefail
out=$1 w=$2 h=$3 title=$4 subtitle=$5
from=${6:-#0f2027} to=${7:-#2c5364}
sun=$((h / 7))
cx=$((w / 6)) cy=$((h / 4))
convert -size "${w}x${h}" -define gradient:angle=135 "gradient:${from}-${to}" \
  \( -size "${w}x${h}" "radial-gradient:#ffffff38-#00000000" \) -compose over -composite \
  -fill '#f4d35e' -draw "circle ${cx},${cy} ${cx},$((cy - sun))" \
  -fill '#1b3a4b' -draw "polygon 0,$((h * 3 / 4)) $((w / 4)),$((h * 11 / 20)) $((w / 2)),$((h * 7 / 10)) $((w * 3 / 4)),$((h / 2)) ${w},$((h * 13 / 20)) ${w},${h} 0,${h}" \
  -fill '#ffffff26' -draw "rectangle 0,$((h * 4 / 5)) ${w},${h}" \
  -font Liberation-Sans-Bold -pointsize $((h * 3 / 20)) -fill white -gravity northwest \
  -annotate "+$((cx + sun + w / 20))+$((cy - sun + 2))" "$title" \
  -font Liberation-Sans -pointsize $((h / 19)) -fill '#d8e9ef' \
  -annotate "+$((cx + sun + w / 20 + 2))+$((cy + sun / 2 + 4))" "$subtitle" \
  -pointsize $((h / 27)) -fill '#e6e6e6' -gravity southwest -annotate +14+12 "Example Software" \
  -quality 92 "$out"
