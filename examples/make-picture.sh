#!/usr/bin/env bash
# Draws the splash pictures of the examples with ImageMagick. They are drawn
# once and committed, so an example folder is a working launcher as it is.
#   make-picture.sh OUT WIDTH HEIGHT TITLE SUBTITLE [FROM_COLOUR TO_COLOUR]
#   make-picture.sh --examples [DIR]
# --examples draws every example's splash.jpg into DIR/EXAMPLE/SETTINGS/
# (by default into the examples themselves, beside this script).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# example | settings folder | width height | title | subtitle | gradient from, to
examples=(
  "demo|start content|400 300|Aurora|Photo Studio 3|#0f2027|#2c5364"
  "open-document|manual content|480 270|Manual|Aurora Photo Studio 3|#2b1331|#7a3b69"
  "run-viewer|notes content|400 225|Release notes|What is new in 3.1|#13293d|#3e7cb1"
  "no-splash|welcome content|400 300|Welcome|drawn, but never shown|#1d3b2a|#4f7d5c"
  "corner-progress|setup content|320 180|Workspace|Getting it ready|#3a2e1f|#a0743c"
)

# draw OUT WIDTH HEIGHT TITLE SUBTITLE FROM TO
draw() {
  local out=$1 w=$2 h=$3 title=$4 subtitle=$5 from=$6 to=$7
  local sun=$((h / 7)) cx=$((w / 6)) cy=$((h / 4))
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
    -strip -quality 92 "$out"
}

if [ "${1:-}" != --examples ]; then
  [ $# -ge 5 ] || { echo "usage: make-picture.sh OUT WIDTH HEIGHT TITLE SUBTITLE [FROM TO] | --examples [DIR]" >&2; exit 2; }
  draw "$1" "$2" "$3" "$4" "$5" "${6:-#0f2027}" "${7:-#2c5364}"
  exit 0
fi

dest=${2:-$here}
# Every example folder needs its picture here, or it would have none.
# (A loop, not a pipe into grep -q: under pipefail grep's early exit can
# fail the pipe with SIGPIPE.)
for dir in "$here"/*/; do
  example=$(basename "$dir")
  found=false
  for entry in "${examples[@]}"; do
    [[ $entry == "$example|"* ]] && found=true
  done
  $found || { echo "examples/$example has no picture in make-picture.sh" >&2; exit 1; }
done
for entry in "${examples[@]}"; do
  IFS='|' read -r example settings size title subtitle from to <<<"$entry"
  read -r width height <<<"$size"
  mkdir -p "$dest/$example/$settings"
  draw "$dest/$example/$settings/splash.jpg" "$width" "$height" "$title" "$subtitle" "$from" "$to"
  echo "$example/$settings/splash.jpg"
done
